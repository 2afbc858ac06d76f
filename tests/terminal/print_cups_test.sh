#!/usr/bin/env bash
# Printing through a real CUPS: QUORVEL_LPT1='|lp … -o raw' pipes each print job into lp.
# The test starts its own cupsd on a private socket with private configuration and spool
# directories, and a raw queue whose backend keeps every job it is handed in a file. Two
# plot prints and a listing become three jobs, each byte for byte what the spool file gets
# for the same prints, and nothing lands in LPT1.PRN. A queue that does not exist is
# reported as a failing printer. Skipped (77) when cupsd cannot start.
source "$(dirname "$0")/tmux_helpers.sh" "$1"
SAMPLE="$(dirname "$0")/../../share/samples/cubic.dat"

CUPS="$WORK/cups"
SOCK="$CUPS/cups.sock"
JOBS="$CUPS/jobs"
mkdir -p "$CUPS"/{etc,spool,cache,state,tmp,log,bin/backend} "$JOBS"
cat > "$CUPS/etc/cupsd.conf" <<CONF
Listen $SOCK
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
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat > "$CUPS/etc/cups-files.conf" <<CONF
ServerRoot $CUPS/etc
ServerBin $CUPS/bin
RequestRoot $CUPS/spool
CacheDir $CUPS/cache
StateDir $CUPS/state
TempDir $CUPS/tmp
ErrorLog $CUPS/log/error_log
AccessLog $CUPS/log/access_log
PageLog $CUPS/log/page_log
CONF
# The system's filters and helpers, and a backend of our own: each job it is handed goes
# whole into jobs/job-N.bin (a raw queue on a file:// device would deliver nothing).
for part in /usr/lib/cups/*; do
  [ "$(basename "$part")" = backend ] || ln -s "$part" "$CUPS/bin/$(basename "$part")"
done
cat > "$CUPS/bin/backend/keep" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct keep "Unknown" "Keeps each job in a file"'; exit 0; }
dir=${DEVICE_URI#keep:}
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$dir/.job-$1" && mv "$dir/.job-$1" "$dir/job-$1.bin"
BACKEND
chmod 0700 "$CUPS/bin/backend/keep"  # run as root, so that it reaches the private directories

command -v cupsd >/dev/null && command -v lp >/dev/null || { echo "SKIP: no cupsd"; exit 77; }
cupsd -f -c "$CUPS/etc/cupsd.conf" -s "$CUPS/etc/cups-files.conf" > "$CUPS/log/stdout" 2>&1 &
CUPSD=$!
stop_cupsd() {
  kill "$CUPSD" 2>/dev/null || true
  wait "$CUPSD" 2>/dev/null || true
  cleanup
}
trap stop_cupsd EXIT
for _ in $(seq 1 200); do
  lpstat -h "$SOCK" -r 2>/dev/null | grep -q "is running" && break
  kill -0 "$CUPSD" 2>/dev/null || break
  sleep 0.05
done
lpstat -h "$SOCK" -r 2>/dev/null | grep -q "is running" || { echo "SKIP: cupsd did not start"; cat "$CUPS/log/stdout"; exit 77; }
lpadmin -h "$SOCK" -p raw -E -v "keep:$JOBS" || fail "lpadmin"

# The program in directory $2 of WORK, as tmux session $1, with LPT1 set to $3.
start_in() {
  SESSION=$1
  mkdir -p "$WORK/$2"
  cp "$SAMPLE" "$WORK/$2/cubic.dat"
  tmx -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 -e "QUORVEL_LPT1=$3" \
    "cd '$WORK/$2' && '$BINARY'; echo EXITED:\$?; sleep 600"
  wait_for "HIT RETURN FOR COMMAND MENU"
  keys Enter F cubic Enter n
}

# A plot printed after its display (the printer settings as they start: an Epson RX on LPT1).
print_plot() {
  keys G P
  wait_for "PRINTER graph generated after display"
  keys Enter
  wait_for "existing plot scales"
  keys Enter
}

wait_for_job() {
  for _ in $(seq 1 200); do
    [ -f "$JOBS/job-$1.bin" ] && return 0
    sleep 0.05
  done
  fail "CUPS got no job $1"
}

# The prints through lp; then the same prints into a spool file.
start_in cups through-cups "|lp -h $SOCK -d raw -o raw"
print_plot
wait_for_job 1
keys Enter
print_plot
wait_for_job 2
keys Enter P
wait_for_job 3
keys Q
wait_for "EXITED:0"
[ ! -e "$WORK/through-cups/LPT1.PRN" ] || fail "the prints through lp also landed in LPT1.PRN"
[ "$(ls "$JOBS")" = "$(printf 'job-1.bin\njob-2.bin\njob-3.bin')" ] || fail "jobs: $(ls "$JOBS" | tr '\n' ' ')"

start_in spool into-spool LPT1.PRN
print_plot
for _ in $(seq 1 200); do [ -s "$WORK/into-spool/LPT1.PRN" ] && break; sleep 0.05; done
keys Enter
print_plot
keys Enter P Q
wait_for "EXITED:0"
cat "$JOBS"/job-{1,2,3}.bin | cmp - "$WORK/into-spool/LPT1.PRN" || fail "CUPS got other bytes than the spool file"
cmp "$JOBS/job-1.bin" "$JOBS/job-2.bin" || fail "the two plot prints differ"
grep -q "E(X)\|F(X)" "$JOBS/job-3.bin" || fail "job 3 is not the listing"

# A queue that does not exist: lp fails, and the print is reported like a failing printer
# (a listing's line is text on the screen, where the pane shows it).
start_in missing missing-queue "|lp -h $SOCK -d no-such-queue -o raw"
keys P
wait_for "ERROR: Print failed: lp failed, exit status 1: lp:"
[ "$(ls "$JOBS" | wc -l)" = 3 ] || fail "a job reached CUPS"
[ ! -e "$WORK/missing-queue/LPT1.PRN" ] || fail "the failed print landed in LPT1.PRN"
echo PASS
