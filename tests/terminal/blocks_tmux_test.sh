#!/usr/bin/env bash
# The block picture in tmux (quadrants) and with TERM=linux (half blocks): it appears in the
# pane and again larger when the pane grows, text mode afterwards shows none of it, the
# terminal modes come back exactly. And the
# idle blink of a cursor costs few bytes a second.
source "$(dirname "$0")/tmux_helpers.sh" "$1"
VIEWER=$(readlink -f "$2")
GOLDEN=$(readlink -f "$(dirname "$0")/../data/golden/plot.png")

# Each picture in a session of its own (a tmux server takes a second to end).
show_in_pane() {
  SESSION=$1
  rm -f "$WORK/report" "$WORK/stty.after"
  tmx -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 \
    "cd '$WORK' && stty -a > '$WORK/stty.before' && TERM=$1 '$VIEWER' show '$GOLDEN' '$WORK/report'; stty -a > '$WORK/stty.after'; sleep 600"
  for _ in $(seq 1 200); do grep -qx shown "$WORK/report" 2>/dev/null && break; sleep 0.05; done
  grep -qx "kind blocks" "$WORK/report" || fail "presenter: $(head -1 "$WORK/report" 2>/dev/null)"
  wait_for "$2"   # a glyph only the picture uses
  if [ "$1" = tmux-256color ]; then
    # A larger pane: the picture is sent again, larger.
    echo "tmux probe: $(sed -n 's/^probe_ms //p' "$WORK/report") ms"
    tmx resize-window -t "$SESSION" -x 120 -y 40
    for _ in $(seq 1 100); do
      [ "$(pane | sed 's/ *$//' | awk '{ if (length > n) n = length } END { print n + 0 }')" -gt 80 ] && break
      sleep 0.05
    done
    [ "$(pane | sed 's/ *$//' | awk '{ if (length > n) n = length } END { print n + 0 }')" -gt 80 ] ||
      fail "picture not redrawn larger after the resize"
  else
    # The Linux console's font has the half blocks of the PC code page, not the quadrants.
    ! pane | grep -q '[▘▝▖▗▚▞▛▜▙▟]' || fail "quadrants used with TERM=$1"
  fi
  keys x
  wait_for "TEXT MODE AGAIN"
  ! pane | grep -qF "$2" || fail "block picture left in text mode"
  keys x
  check_modes_restored
}

show_in_pane tmux-256color "▀"
show_in_pane linux "▄"

# The blink, measured by the backend while the cursor toggles every 20 ms for a second.
SESSION=blink
rm -f "$WORK/report"
tmx -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 "'$VIEWER' blink '$GOLDEN' '$WORK/report' 0 1000; sleep 600"
for _ in $(seq 1 200); do grep -q blink_bytes "$WORK/report" 2>/dev/null && break; sleep 0.05; done
rate=$(sed -n 's/^blink_bytes_per_second //p' "$WORK/report")
[ -n "$rate" ] || fail "no blink figure"
[ "$rate" -lt 20000 ] || fail "idle blink writes $rate bytes a second"
echo "blocks: frame $(sed -n 's/^frame_bytes //p' "$WORK/report") bytes, idle blink $rate bytes/s"
echo PASS
