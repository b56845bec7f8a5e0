# A print scheduler of the tests' own (sourced by tesouraria.sh): CUPS on a socket in a
# folder of its own, with the queue TESTE as its default printer. The queue's device
# writes each job's file, as the program sent it, to $CUPSSERVER_SAIDA/job-<number>.pdf,
# so a test reads back what reached the printer. Stopped by its process id.

CUPSSERVER_DIR=/tmp/tesouraria-cups
CUPSSERVER_SOCKET="$CUPSSERVER_DIR/cups.sock"
CUPSSERVER_SAIDA="$CUPSSERVER_DIR/saida"
CUPSSERVER_PID=""

cupsserver_start() {
  local d="$CUPSSERVER_DIR"
  if [ -f "$d/pid" ]; then
    as_root kill -TERM "$(cat "$d/pid")" 2>/dev/null || true
    sleep 0.5
  fi
  as_root rm -rf "$d"
  as_root mkdir -p "$d/etc/ppd" "$d/spool/tmp" "$d/cache" "$d/run" "$d/log" "$d/lib/backend" \
    "$CUPSSERVER_SAIDA"
  as_root chmod 1777 "$CUPSSERVER_SAIDA" "$d/spool/tmp"
  as_root tee "$d/etc/cupsd.conf" >/dev/null <<CONF
Listen $CUPSSERVER_SOCKET
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  as_root tee "$d/etc/cups-files.conf" >/dev/null <<CONF
ServerRoot $d/etc
RequestRoot $d/spool
CacheDir $d/cache
StateDir $d/run
TempDir $d/spool/tmp
ErrorLog $d/log/error_log
AccessLog $d/log/access_log
PageLog $d/log/page_log
DataDir /usr/share/cups
ServerBin $d/lib
User lp
Group lp
SystemGroup root
CONF
  # The system's filters and helpers, and a device of our own.
  for e in /usr/lib/cups/*; do
    [ "$(basename "$e")" = backend ] || as_root ln -sfn "$e" "$d/lib/"
  done
  as_root tee "$d/lib/backend/saida" >/dev/null <<'BACKEND'
#!/bin/sh
# Each job's file lands in the folder of the device's address ("saida:/folder").
if [ $# -eq 0 ]; then
  echo 'direct saida "Unknown" "Saida de teste"'
  exit 0
fi
dir="${DEVICE_URI#saida:}"
if [ $# -ge 6 ]; then cat "$6" > "$dir/.job-$1"; else cat > "$dir/.job-$1"; fi
chmod 0644 "$dir/.job-$1"
mv "$dir/.job-$1" "$dir/job-$1.pdf"
BACKEND
  as_root chmod 0700 "$d/lib/backend/saida"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo /usr/sbin/cupsd -f -c "$d/etc/cupsd.conf" -s "$d/etc/cups-files.conf" \
    >"$d/log/cupsd.out" 2>&1 &
  CUPSSERVER_PID=$!
  echo "$CUPSSERVER_PID" | as_root tee "$d/pid" >/dev/null
  for _ in $(seq 50); do [ -S "$CUPSSERVER_SOCKET" ] && break; sleep 0.1; done
  # The queue takes the program's PDF as it is (a raw queue: no filter).
  if ! CUPS_SERVER="$CUPSSERVER_SOCKET" lpadmin -p TESTE -E -v "saida:$CUPSSERVER_SAIDA" -m raw \
      2>/dev/null || ! CUPS_SERVER="$CUPSSERVER_SOCKET" lpadmin -d TESTE; then
    echo "== the test print scheduler did not start:" >&2
    cat "$d/log/cupsd.out" "$d/log/error_log" >&2 2>/dev/null || true
    return 1
  fi
  echo "== print scheduler on $CUPSSERVER_SOCKET (pid $CUPSSERVER_PID), queue TESTE"
}

cupsserver_stop() {
  if [ -n "$CUPSSERVER_PID" ]; then
    as_root kill -TERM "$CUPSSERVER_PID" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$CUPSSERVER_PID" 2>/dev/null || break; sleep 0.1; done
    as_root rm -f "$CUPSSERVER_DIR/pid"
    CUPSSERVER_PID=""
  fi
}
