# Helpers for photographing pictures in terminal emulators under a private Xvfb display.
# Sourced by the *_test.sh scripts that need X; they exit 77 (skipped) only when the
# display or the emulator cannot start.
set -euo pipefail

VIEWER=$(readlink -f "$2")
GOLDEN=$(readlink -f "$(dirname "${BASH_SOURCE[0]}")/../data/golden/plot.png")
WORK=$(mktemp -d /tmp/quorvel-x11-XXXXXX)
XVFB_PID=""
TERMINAL_PID=""

cleanup() {
  [ -n "$TERMINAL_PID" ] && kill "$TERMINAL_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

skip() {
  echo "SKIP: $*"
  exit 77
}

fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/report" ] && cat "$WORK/report" >&2
  for log in "$WORK"/*.log; do
    [ -s "$log" ] && { echo "-- the end of $(basename "$log"):"; tail -5 "$log"; } >&2
  done
  exit 1
}

# Starts Xvfb on the first free display number from 90 (other tests may hold some).
start_display() {
  command -v Xvfb >/dev/null || skip "Xvfb is not installed"
  for n in $(seq 90 160); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 50); do
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  skip "no X display could be started"
}

# Waits up to 20 s for a line in the viewer's report.
wait_report() {
  for _ in $(seq 1 200); do
    grep -qx -- "$1" "$WORK/report" 2>/dev/null && return 0
    kill -0 "$TERMINAL_PID" 2>/dev/null || fail "the terminal ended before '$1'"
    sleep 0.1
  done
  fail "timed out waiting for '$1' in the report"
}

report_value() { sed -n "s/^$1 //p" "$WORK/report" | tail -1; }

screenshot() { import -window root "$WORK/$1"; }

# A key to the terminal window (there is no window manager: the pointer gives the focus).
press() {
  xdotool mousemove 200 200
  xdotool key "$1"
}

# The picture region of a screenshot equals the presenter's scaled picture, pixel for pixel
# (colour levels within the rounding of sixel percentages), at the layout's cell, allowing
# for the few pixels of window border or centring padding before the text area.
check_picture() {
  local shot=$1
  read -r column row width height cellw cellh <<<"$(report_value layout)"
  local x=$((column * cellw)) y=$((row * cellh))
  local differ
  for dy in 0 1 2 3 4 5; do
    for dx in 0 1 2 3 4 5; do
      convert "$WORK/$shot" -crop "${width}x${height}+$((x + dx))+$((y + dy))" +repage "$WORK/crop.png"
      differ=$(compare -metric AE -fuzz 2% "$WORK/crop.png" "$WORK/report.png" null: 2>&1 || true)
      if [ "$differ" = "0" ]; then return 0; fi
    done
  done
  cp "$WORK/$shot" "/tmp/quorvel-failed-$shot" 2>/dev/null || true
  cp "$WORK/report.png" "/tmp/quorvel-failed-expected-$shot" 2>/dev/null || true
  fail "picture region differs from the framebuffer's snapshot (last offset: $differ pixels)"
}

# No pixel of the plot's blue background is left anywhere on the screen.
check_no_picture() {
  local blue
  blue=$(convert "$WORK/$1" -fill black +opaque "rgb(0,0,170)" -fill white -opaque "rgb(0,0,170)" -format "%[fx:mean*w*h]" info:)
  [ "${blue%.*}" = "0" ] || fail "$blue pixels of the picture remain in text mode"
}

# The viewer's session in a terminal already started: the picture whole at 640 wide, shown
# again shrunk after the window is made smaller, and gone from the screen back in text mode.
# settle is how long the terminal may take to draw a picture.
check_viewer_session() {
  local kind=$1 settle=$2 width
  wait_report shown
  [ "$(report_value kind)" = "$kind" ] || fail "presenter is $(report_value kind), not $kind"
  read -r _ _ width _ _ _ <<<"$(report_value layout)"
  [ "$width" = 640 ] || fail "expected the picture at 640 wide, got $width"
  sleep "$settle"
  screenshot shown.png
  check_picture shown.png

  xdotool windowsize "$(xdotool search --sync --pid "$TERMINAL_PID" | head -1)" 600 400
  sleep 1
  press l
  wait_report relayout
  read -r _ _ width _ _ _ <<<"$(report_value layout)"
  [ "$width" -lt 640 ] || fail "after the resize the picture is still $width wide"
  sleep "$settle"
  screenshot resized.png
  check_picture resized.png

  press x
  wait_report text
  sleep "$settle"
  screenshot text.png
  check_no_picture text.png
  press x
}

# The viewer's plot of words in a terminal already started at 80x25: the picture shrunk, and the
# picture region of a screenshot exactly the presenter's picture with its words at whole pixels;
# then text mode and out. settle is how long the terminal may take to draw a picture.
check_words_session() {
  local kind=$1 settle=$2 width height cellw cellh
  wait_report shown
  read -r _ _ width height cellw cellh <<<"$(report_value layout)"
  [ "$width" -lt 640 ] || fail "at 80x25 the picture is $width wide, not shrunk"
  sleep "$settle"
  screenshot words.png
  check_picture words.png
  echo "$kind words: ${width}x${height} in cells of ${cellw}x${cellh}"
  press x
  wait_report text
  press x
  wait "$TERMINAL_PID" || true
}

# Differing pixels between the picture region of a screenshot, at offset (dx, dy) past the
# layout's cell, and the presenter's scaled picture.
region_difference() {
  local shot=$1 dx=$2 dy=$3
  read -r column row width height cellw cellh <<<"$(report_value layout)"
  convert "$WORK/$shot" -crop "${width}x${height}+$((column * cellw + dx))+$((row * cellh + dy))" +repage \
    "$WORK/crop.png"
  compare -metric AE -fuzz 2% "$WORK/crop.png" "$WORK/report.png" null: 2>&1 || true
}

# Where a screenshot shows the viewer's picture: the offset past the layout's cell at which the
# picture region is the presenter's scaled picture with the 13x13 cursor on (169 pixels differ)
# or off (none), as "dx dy d".
find_blinking_picture() {
  local d
  for dy in 0 1 2 3 4 5; do
    for dx in 0 1 2 3 4 5; do
      d=$(region_difference "$1" "$dx" "$dy")
      if [ "$d" = 0 ] || [ "$d" = 169 ]; then echo "$dx $dy $d"; return 0; fi
    done
  done
  return 0
}

# While the viewer toggles its 13x13 cursor every 300 ms: every screenshot is the picture with
# the cursor wholly on or wholly off, nothing else touched, and both are seen. Then, while it
# blinks every 20 ms as the interpolation cursor does: still only those two pictures, and few
# bytes a second, named by the presenter $1. (Both states are asked for only while the toggle
# is slow: kitty on software OpenGL may draw fewer frames a second than the fast blink toggles.)
check_blink() {
  for _ in $(seq 1 200); do
    grep -q '^frame_bytes ' "$WORK/report" 2>/dev/null && break
    sleep 0.05
  done
  sleep 0.3
  screenshot blink0.png
  local found offset seen d
  found=$(find_blinking_picture blink0.png)
  [ -n "$found" ] || fail "blinking picture not found on the screen"
  offset=${found% *}
  seen=${found##* }
  for i in $(seq 1 40); do
    [[ " $seen " == *" 0 "* && " $seen " == *" 169 "* ]] && break
    sleep "0.$((RANDOM % 3))$((RANDOM % 10))"  # out of step with the toggle
    screenshot "slow$i.png"
    d=$(region_difference "slow$i.png" $offset)
    [ "$d" = 0 ] || [ "$d" = 169 ] || fail "screenshot $i of the slow toggle differs in $d pixels"
    seen="$seen $d"
  done
  [[ " $seen " == *" 0 "* && " $seen " == *" 169 "* ]] ||
    fail "the cursor did not blink: $seen"

  press n
  wait_report slow_blink_over
  local shots=0
  for i in $(seq 1 12); do
    screenshot "fast$i.png"
    grep -q '^blink_bytes_per_second ' "$WORK/report" && break  # the blink was over
    d=$(region_difference "fast$i.png" $offset)
    [ "$d" = 0 ] || [ "$d" = 169 ] || fail "screenshot $i during the blink differs in $d pixels"
    shots=$((shots + 1))
  done
  [ "$shots" -ge 3 ] || fail "only $shots screenshots during the blink"
  wait_report text
  local rate
  rate=$(report_value blink_bytes_per_second)
  [ "$rate" -lt 20000 ] || fail "idle blink writes $rate bytes a second"
  echo "$1 idle blink: $rate bytes/s"
}

# The viewer of the current terminal, by its report path.
viewer_pid() { pgrep -f "picture_viewer show $GOLDEN $WORK/report" | head -1; }

# A crash while the picture shows: the crash handler takes the picture away with the rest
# of the terminal's state. The terminal must stay open afterwards (the command sleeps).
check_crash_clears() {
  wait_report shown
  sleep 0.5
  local pid
  pid=$(viewer_pid)
  [ -n "$pid" ] || fail "viewer process not found"
  kill -SEGV "$pid"
  sleep 1
  screenshot crashed.png
  check_no_picture crashed.png
}
