#!/usr/bin/env bash
# Terminal tests that start their X displays at the same moment, as those of several test runs
# on one machine do: each gets a server of its own, never one that another test started (whose
# windows, keys and screenshots it would then share).
set -euo pipefail
source "$(dirname "$0")/wait_helpers.sh"
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
HERE=$(dirname "$0")
STARTS=4
RESULTS=$(mktemp -d /tmp/quorvel-displays-XXXXXX)
trap 'touch "$RESULTS/done"; wait; rm -rf "$RESULTS"' EXIT

# One test's start: its display, and whether the server it started still runs once the display
# answers (one that found its number taken ends); kept until every start is done, so that no
# number is given up and taken again.
one_start() {
  source "$HERE/x11_helpers.sh" "$@"
  start_display
  local own=ended
  kill -0 "$XVFB_PID" 2>/dev/null && own=running
  echo "$DISPLAY $own" >"$RESULTS/start.$BASHPID"
  wait_until 60 test -e "$RESULTS/done"
}

for _ in $(seq 1 "$STARTS"); do (one_start "$@" >"$RESULTS/log.$BASHPID" 2>&1) & done
all_started() { [ "$(cat "$RESULTS"/start.* 2>/dev/null | wc -l)" -eq "$STARTS" ]; }
if ! wait_until 60 all_started; then
  grep -h SKIP "$RESULTS"/log.* 2>/dev/null | head -1 | grep . && exit 77
  cat "$RESULTS"/log.* >&2
  echo "FAIL: only $(cat "$RESULTS"/start.* 2>/dev/null | wc -l) of $STARTS displays started" >&2
  exit 1
fi
cat "$RESULTS"/start.*
while read -r display own; do
  [ "$own" = running ] || { echo "FAIL: $display answers, but the server started for it has ended" >&2; exit 1; }
done < <(cat "$RESULTS"/start.*)
[ "$(cut -d' ' -f1 "$RESULTS"/start.* | sort -u | wc -l)" -eq "$STARTS" ] || { echo "FAIL: displays shared" >&2; exit 1; }
echo PASS
