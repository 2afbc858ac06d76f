#!/usr/bin/env bash
# Without a terminal the program says so in one line, ends with 1 and touches no file.
set -euo pipefail
BINARY=$(readlink -f "$1")
WORK=$(mktemp -d /tmp/quorvel-noterm-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
status=0
message=$("$BINARY" < /dev/null 2>&1 > /dev/null) || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: exit code $status"; exit 1; }
[ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || { echo "FAIL: not one line: $message"; exit 1; }
printf '%s' "$message" | grep -q "needs a terminal" || { echo "FAIL: message: $message"; exit 1; }
[ -z "$(ls -A)" ] || { echo "FAIL: files written: $(ls -A)"; exit 1; }
status=0
message=$(TERM=no-such-terminal script -qec "$BINARY" /dev/null 2>&1) || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: exit code $status with unknown TERM"; exit 1; }
printf '%s' "$message" | grep -q "needs a terminal" || { echo "FAIL: unknown TERM: $message"; exit 1; }
[ -z "$(ls -A)" ] || { echo "FAIL: files written with unknown TERM: $(ls -A)"; exit 1; }
echo PASS
