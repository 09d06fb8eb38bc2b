#!/usr/bin/env bash
# A private CUPS scheduler for the tests: its configuration, spool, logs and socket all live in
# one folder of its own, so the machine's own printing is never touched.
#   cups-private.sh start DIR [QUEUE]   starts it; QUEUE (optional) becomes its default queue,
#                                       writing each job's document as it came to DIR/QUEUE.pdf
#   cups-private.sh stop DIR            stops it
# The socket is DIR/cups.sock: point CUPS_SERVER at it.
set -euo pipefail
command=${1:?start or stop}
dir=${2:?folder}

stop() {
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/cupsd.pid"
  fi
}

if [ "$command" = stop ]; then
  stop
  exit 0
fi

queue=${3:-}
mkdir -p "$dir"/{etc,spool,tmp,cache,state,log,bin/backend}
# The scheduler's programs are the system's, but for one backend of our own: a raw queue
# hands it the document unchanged and it stores it, as a PDF printer would print it.
for part in daemon filter notifier cgi-bin monitor; do
  [ -e /usr/lib/cups/$part ] && ln -sfn /usr/lib/cups/$part "$dir/bin/$part"
done
cat > "$dir/bin/backend/velmora-file" <<'BACKEND'
#!/bin/sh
# Stores a job's document at the path its device URI names (velmora-file:/path).
if [ $# -eq 0 ]; then echo 'file velmora-file "Unknown" "Velmora test output"'; exit 0; fi
out="${DEVICE_URI#velmora-file:}"
if [ $# -ge 6 ]; then cat "$6" > "$out.part" || exit 1; else cat > "$out.part" || exit 1; fi
mv "$out.part" "$out"
BACKEND
# Owner-only, so the scheduler runs it as root and it may write into this folder.
chmod 700 "$dir/bin/backend/velmora-file"
chmod 755 "$dir" "$dir"/etc "$dir"/spool "$dir"/cache "$dir"/state "$dir"/log
chmod 1777 "$dir"/tmp
cat > "$dir/etc/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
cat > "$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin $dir/bin
Sandboxing Relaxed
CONF
cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" > "$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/cupsd.pid"
# lpstat answers either way, so its words tell whether the scheduler is up.
answers() { lpstat -h "$dir/cups.sock" -r 2>/dev/null | grep -q '^scheduler is running'; }
# Bounded wait for the socket to answer.
for _ in $(seq 100); do
  if answers; then break; fi
  if ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
    echo "cupsd did not start:" >&2; cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
    exit 1
  fi
  sleep 0.1
done
answers || { echo "cupsd does not answer at $dir/cups.sock" >&2; stop; exit 1; }
if [ -n "$queue" ]; then
  lpadmin -h "$dir/cups.sock" -p "$queue" -v "velmora-file:$dir/$queue.pdf" -E
  lpadmin -h "$dir/cups.sock" -d "$queue"
fi
