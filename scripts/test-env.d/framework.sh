# Test windows are not handed to a window manager: there is none on the virtual display, and
# Wine would wait about 2 s for one at every top-level window it shows.
if ! grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || true
fi
