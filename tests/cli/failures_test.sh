#!/usr/bin/env bash
# What the program does when the system fails it, without a terminal: standard output that
# cannot be written, outputs that are inputs, values forgotten, file calls that fail or are
# interrupted (injected with strace into the real program), signals, and the messages' form.
set -euo pipefail
BINARY=$(readlink -f "$1")
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d /tmp/quorvel-cli-failures-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
cp "$SOURCE/share/samples/cubic.dat" .

fail() { echo "FAIL: $*"; exit 1; }

# Runs the program (after an optional wrapper such as strace); sets status and err.
run() {
  status=0
  "$@" < /dev/null > out.txt 2> err.txt || status=$?
  err=$(cat err.txt)
}
expect() {  # status, the one stderr line (a grep -E pattern), what is run
  [ "$status" -eq "$1" ] || fail "$3: exit status $status, not $1 (stderr: $err)"
  [ "$(wc -l < err.txt)" -eq 1 ] || fail "$3: not one line on stderr: $err"
  printf '%s\n' "$err" | grep -qE "^quorvel: $2" || fail "$3: stderr: $err"
}
no_temporaries() { ! ls -A | grep -q 'quorvel-.*\.tmp$' || fail "$1: a temporary was left: $(ls -A)"; }

# Standard output that cannot be written is a failure, said once.
for arguments in "--help" "--version" "--report --order 2 cubic.dat"; do
  # shellcheck disable=SC2086
  status=0; "$BINARY" $arguments > /dev/full 2> err.txt || status=$?; err=$(cat err.txt)
  expect 1 "write error: No space left on device$" "$arguments > /dev/full"
done

# An output that is an input, however it is spelt, is refused before anything is written.
ln cubic.dat hard.dat
ln -s cubic.dat soft.dat
printf ';not a configuration\r\n' > Quorvel.CFG
cp cubic.dat before.dat
for case in "cubic.dat cubic.dat" "./cubic.dat cubic" "hard.dat cubic.dat" "soft.dat ./cubic.dat" \
            "$WORK/cubic.dat ../${WORK##*/}/cubic.dat" "Quorvel.CFG cubic.dat"; do
  set -- $case
  run "$BINARY" --png "$1" "$2"
  expect 2 "--png .* is the input .*: it would be overwritten" "--png $case"
  cmp -s cubic.dat before.dat || fail "--png $case: the data file changed"
done
ln cubic.dat linked.svg
run "$BINARY" --figure linked.svg cubic.dat
expect 2 "--figure linked\.svg is the input cubic\.dat: it would be overwritten" "--figure onto the data file"
cmp -s cubic.dat before.dat || fail "--figure linked.svg: the data file changed"
rm linked.svg
status=0; "$BINARY" --png cubic.dat - < cubic.dat > out.txt 2> err.txt || status=$?; err=$(cat err.txt)
expect 2 "--png cubic\.dat is the input -: it would be overwritten" "--png cubic.dat - < cubic.dat"
cmp -s cubic.dat before.dat || fail "--png cubic.dat - < cubic.dat: the data file changed"
grep -q 'not a configuration' Quorvel.CFG || fail "Quorvel.CFG was overwritten"
rm Quorvel.CFG

# A value that looks like an option was forgotten; ./-name names such a file.
for case in "--png --help cubic.dat" "--figure --help cubic.dat" "--png --report cubic.dat" "--png-dir --png x.png" "--png x.png --order --scale 2 cubic.dat"; do
  # shellcheck disable=SC2086
  run "$BINARY" $case
  expect 2 "--[a-z-]* needs a value" "$case"
done
[ ! -e --help ] && [ ! -e --report ] || fail "an option became a file name"
run "$BINARY" --png ./--help cubic.dat
[ "$status" -eq 0 ] && [ -s ./--help ] || fail "./--help: status $status: $err"
rm ./--help

# A name gets .dat only when its last part has no dot.
mkdir run.1
cp cubic.dat run.1/cubic.dat
run "$BINARY" --report --order 1 run.1/cubic
[ "$status" -eq 0 ] || fail "run.1/cubic: $err"

# An argument quoted in a message is cut to 60 characters.
long=$(head -c 120000 /dev/zero | tr '\0' 'x')
run "$BINARY" --report --order 1 "$long"
expect 1 "cannot open x{60}…\.dat: File name too long$" "a long name"
run "$BINARY" "--$long"
expect 2 "unknown option --x{58}… " "a long option"
[ "$(wc -c < err.txt)" -lt 200 ] || fail "a long argument made a long message"
for option in --figure-format --theme; do
  run "$BINARY" --figure-dir . "$option" "$long"
  expect 2 "$option wants .*, not \"x{60}…\" " "a long value of $option"
  [ "$(wc -c < err.txt)" -lt 200 ] || fail "a long value of $option made a long message"
done

# File calls that fail, one at a time, in the real program: the step is named, the old
# picture stays whole, nothing is left behind; interrupted calls are asked again.
# (LeakSanitizer cannot work under a tracer: a sanitized program is traced without it.)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if ! strace -qq -o /dev/null true 2> /dev/null; then
  echo "PASS (strace cannot trace here: the injected faults were not run)"
  exit 0
fi
run "$BINARY" --png old.png cubic.dat
cp old.png kept.png
# Which call of its kind is the save's first CALL after a call matching AFTER: counted in a trace
# of a run that saves, since the libraries (and the sanitizers) make calls of their own first.
nth_call() {
  strace -qq -o trace.txt -e trace="$1,openat,fsync" "$BINARY" --png counted.png --order 3 cubic.dat
  awk -v call="$1" -v after="$2" '$0 ~ after { seen = 1 } $0 ~ "^" call "[(]" { n++; if (seen) { print n; exit } }' trace.txt
  rm -f trace.txt counted.png
}
inject() { run strace -qq -o /dev/null -e trace="$1" -e inject="$1:$2" "$BINARY" --png old.png --order 3 cubic.dat; }
while IFS='|' read -r call after fault pattern; do
  inject "$call" "$fault:when=$(nth_call "$call" "$after")"
  expect 1 "$pattern" "$call $fault"
  cmp -s old.png kept.png || fail "$call $fault: the old picture changed"
  no_temporaries "$call $fault"
done <<'CASES'
write|quorvel-.*tmp|error=ENOSPC|cannot write old\.png: No space left on device; old\.png unchanged$
fsync|quorvel-.*tmp|error=EIO|cannot write old\.png \(fsync\): Input/output error; old\.png unchanged$
close|^fsync|error=EIO|cannot write old\.png \(close\): Input/output error; old\.png unchanged$
rename|quorvel-.*tmp|error=EXDEV|cannot replace old\.png \(rename\): Invalid cross-device link; old\.png unchanged$
CASES
# A figure is saved the same way.
run "$BINARY" --figure old.svg cubic.dat
cp old.svg kept.svg
run strace -qq -o /dev/null -e trace=fsync -e inject=fsync:error=EIO "$BINARY" --figure old.svg --order 3 cubic.dat
expect 1 "cannot write old\.svg \(fsync\): Input/output error; old\.svg unchanged$" "--figure fsync"
cmp -s old.svg kept.svg || fail "--figure fsync: the old figure changed"
no_temporaries "--figure fsync"
# A temporary that cannot be removed is named.
run strace -qq -o /dev/null -e trace=fsync,unlink -e inject=fsync:error=EIO -e inject=unlink:error=EPERM \
  "$BINARY" --png old.png --order 3 cubic.dat
expect 1 "cannot write old\.png \(fsync\): Input/output error; old\.png unchanged; temporary \.old\.png\.quorvel-[0-9a-z]{8}\.tmp left: Operation not permitted$" "unlink"
rm -f .old.png.quorvel-*.tmp
# Interrupted calls are asked again: the picture is written as without them.
run strace -qq -o /dev/null -e trace=write,fsync -e inject=write:error=EINTR:when="$(nth_call write 'quorvel-.*tmp')" \
  -e inject=fsync:error=EINTR:when=1 \
  "$BINARY" --png again.png --order 3 cubic.dat
[ "$status" -eq 0 ] || fail "EINTR: status $status: $err"
run "$BINARY" --png plain.png --order 3 cubic.dat
cmp -s again.png plain.png || fail "EINTR: another picture"

# A run ended by a signal in the middle of its save removes its temporary and says so.
for signal in INT:130 TERM:143 HUP:129; do
  run strace -qq -o /dev/null -e trace=fsync -e inject="fsync:signal=SIG${signal%:*}" \
    "$BINARY" --png old.png --order 3 cubic.dat
  expect "${signal#*:}" "interrupted by signal SIG${signal%:*}$" "SIG${signal%:*}"
  cmp -s old.png kept.png || fail "SIG${signal%:*}: the old picture changed"
  no_temporaries "SIG${signal%:*}"
done
echo PASS
