# A private CUPS server for the printing tests (sourced by scripts/test inside the test
# namespace): its own configuration, spool and socket in the build tree, and a cups-pdf printer
# "PDF" as its default. Wine's print spooler reaches it through CUPS_SERVER. cups-pdf writes the
# PDFs into the printing user's home (PDF/); the tests find them through DVG_PDF_DIR.
dvg_cups_start() {
  local dir=$build/cups
  command -v cupsd >/dev/null 2>&1 || return 0
  [ -x /usr/lib/cups/backend/cups-pdf ] || return 0
  [ -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ] || return 0
  rm -rf "$dir"
  mkdir -p "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log" "$dir/ppd"
  chmod 755 "$dir"
  chmod 1777 "$dir/tmp"
  cat > "$dir/cupsd.conf" <<EOC
Listen $dir/cups.sock
LogLevel warn
Browsing Off
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOC
  cat > "$dir/cups-files.conf" <<EOC
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup root
User lp
Group lp
FileDevice No
EOC
  chmod 644 "$dir/cupsd.conf" "$dir/cups-files.conf"
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  DVG_CUPSD_PID=$!
  local i
  for i in $(seq 1 100); do [ -S "$dir/cups.sock" ] && break; sleep 0.1; done
  if [ ! -S "$dir/cups.sock" ]; then
    echo "note: the test CUPS server did not start (see $dir/log)" >&2
    return 0
  fi
  export CUPS_SERVER=$dir/cups.sock
  lpadmin -p PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1 &&
    lpadmin -d PDF >/dev/null 2>&1 ||
    echo "note: the test CUPS printer PDF could not be added" >&2
  local home
  home=$(getent passwd "$(id -un)" | cut -d: -f6)
  export DVG_PDF_DIR=${home:-$HOME}/PDF
}
dvg_cups_start
