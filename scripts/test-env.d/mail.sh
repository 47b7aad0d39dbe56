# Real peers of the mail tests, inside the test namespace only (sourced by scripts/test).
# A name server (dnsmasq) on 127.0.0.1:53 that the namespace's resolver uses too, and an
# SMTP server (aiosmtpd) on 127.0.0.1:25 and 127.0.0.21:25 that stores what it receives, and
# scripted name servers on 127.0.53.1 to 127.0.53.5 (good, failing, silent and broken replies).
if [ "${DVG_IN_NETNS:-}" = 1 ]; then
  mail_env=$build/mail-env
  rm -rf "$mail_env"
  mkdir -p "$mail_env/spool"
  # Host lookups of exchanger names go to our name server, never to the machine's.
  printf 'nameserver 127.0.0.1\noptions timeout:1 attempts:1\n' > "$mail_env/resolv.conf"
  mount --bind "$mail_env/resolv.conf" /etc/resolv.conf
  # A name with three addresses in a fixed order: one that times out, one on no network, one
  # that answers (the tests play those roles).
  { cat /etc/hosts; printf '127.0.0.45 three.conn.test\n127.0.0.41 three.conn.test\n127.0.0.46 three.conn.test\n'; } \
    > "$mail_env/hosts"
  mount --bind "$mail_env/hosts" /etc/hosts
  # 127.0.0.41 lies on no network (connect fails with "network unreachable"); unanswered
  # connection attempts give up after about 3 s instead of two minutes.
  ip route add throw 127.0.0.41/32 table local
  sysctl -q -w net.ipv4.tcp_syn_retries=1
  dnsmasq --conf-file="$root/tests/mail/peers/dnsmasq.conf" --keep-in-foreground \
    --user=root --pid-file="$mail_env/dnsmasq.pid" --log-facility="$mail_env/dnsmasq.log" \
    </dev/null >/dev/null 2>&1 &
  echo $! > "$mail_env/dnsmasq.job"
  /usr/bin/python3 "$root/tests/mail/peers/dns_script.py" "$mail_env/dns_queries.log" \
    </dev/null >"$mail_env/dns_script.log" 2>&1 &
  echo $! > "$mail_env/dns_script.job"
  /usr/bin/python3 "$root/tests/mail/peers/smtp_sink.py" "$mail_env/spool" 127.0.0.1 127.0.0.21 \
    </dev/null >"$mail_env/smtp_sink.log" 2>&1 &
  echo $! > "$mail_env/smtp_sink.job"
  for _ in $(seq 1 100); do [ -f "$mail_env/spool/ready" ] && break; sleep 0.1; done
  [ -f "$mail_env/spool/ready" ] || echo "mail: the SMTP server did not start" >&2
  export DVG_MAIL_PEERS=$mail_env
fi
