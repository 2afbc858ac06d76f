# Helpers for photographing pictures in terminal emulators under a private Xvfb display.
# Sourced by the *_test.sh scripts that need X; they exit 77 (skipped) only when the
# display or the emulator cannot start.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wait_helpers.sh"

VIEWER=$(readlink -f "$2")
GOLDEN=$(readlink -f "$(dirname "${BASH_SOURCE[0]}")/../data/golden/plot.png")
WORK=$(mktemp -d /tmp/quorvel-x11-XXXXXX)
XVFB_PID=""
TERMINAL_PID=""

# The terminal is waited for before its files go: a terminal still ending may write into a
# directory being removed, and the removal would fail a test that passed.
cleanup() {
  if [ -n "$TERMINAL_PID" ]; then
    kill "$TERMINAL_PID" 2>/dev/null || true
    wait "$TERMINAL_PID" 2>/dev/null || true
  fi
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK" 2>/dev/null || { sleep 0.2; rm -rf "$WORK" 2>/dev/null; } || true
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

display_written() { [ -s "$WORK/display" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; }

# Starts Xvfb on a display number of its own choosing (it takes the first free one, which
# other tests running at the same time cannot take too), and waits until it answers.
start_display() {
  command -v Xvfb >/dev/null || skip "Xvfb is not installed"
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_until 20 display_written
  [ -s "$WORK/display" ] || skip "no X display could be started"
  export DISPLAY=":$(tr -d '\n' <"$WORK/display")"
  wait_until 10 xdpyinfo >/dev/null 2>&1 || skip "the X display $DISPLAY does not answer"
}

# How many times the viewer's report has the line $1 (0 before it is written).
report_count() {
  local count
  count=$(grep -cx -- "$1" "$WORK/report" 2>/dev/null) || true
  echo "${count:-0}"
}

# The report has the line $1 at least $2 times, or the terminal has ended.
report_has() { [ "$(report_count "$1")" -ge "$2" ] || ! kill -0 "$TERMINAL_PID" 2>/dev/null; }

# Waits up to 20 s for a line in the viewer's report (for its $2-th time, the first by default).
wait_report() {
  wait_until 20 report_has "$1" "${2:-1}" || fail "timed out waiting for '$1' in the report"
  [ "$(report_count "$1")" -ge "${2:-1}" ] || fail "the terminal ended before '$1'"
}

report_value() { sed -n "s/^$1 //p" "$WORK/report" | tail -1; }

screenshot() { import -window root "$WORK/$1"; }

# Takes the screenshot $1 again until the check $2... passes for it (the check gets the
# screenshot's name last); false after 15 s. The first try is the screenshot as it is.
shoot_until() {
  local shot=$1
  shift
  "$@" "$shot" && return 0
  wait_until 15 shot_passes "$shot" "$@"
}
shot_passes() { screenshot "$1" && "${@:2}" "$1"; }

# A key to the terminal window (there is no window manager: the pointer gives the focus).
press() {
  xdotool mousemove 200 200
  xdotool key "$1"
}

BLUE="rgb(0,0,170)"  # the plot's background and frame

# "W H X Y" of the bounding box of the plot's blue in a screenshot; "0 0 0 0" when none shows.
blue_box() {
  local box
  box=$(convert "$WORK/$1" -fuzz 2% -fill black +opaque "$BLUE" -format "%@" info: 2>/dev/null)
  if [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -gt 1 ]; then
    echo "${BASH_REMATCH[@]:1}"
  else
    echo "0 0 0 0"
  fi
}

# "dx dy": how far past the layout's cell a screenshot shows the picture, found from where its
# blue begins there and in the presenter's picture; nothing unless it is within the few pixels
# of window border or centring padding before the text area.
picture_offset() {
  local column row cellw cellh shown_w shown_x shown_y own_w own_x own_y
  read -r column row _ _ cellw cellh <<<"$(report_value layout)"
  read -r shown_w _ shown_x shown_y <<<"$(blue_box "$1")"
  read -r own_w _ own_x own_y <<<"$(blue_box report.png)"
  local dx=$((shown_x - own_x - column * cellw)) dy=$((shown_y - own_y - row * cellh))
  if [ "$shown_w" -gt 0 ] && [ "$own_w" -gt 0 ] && [ "$dx" -ge 0 ] && [ "$dx" -le 5 ] && [ "$dy" -ge 0 ] &&
    [ "$dy" -le 5 ]; then
    echo "$dx $dy"
  fi
}

# The picture region of a screenshot equals the presenter's scaled picture, pixel for pixel
# (colour levels within the rounding of sixel percentages); PICTURE_DIFFERENCE says how not.
picture_matches() {
  local offset
  offset=$(picture_offset "$1")
  [ -n "$offset" ] || { PICTURE_DIFFERENCE="the picture is not at its place"; return 1; }
  PICTURE_DIFFERENCE="$(region_difference "$1" $offset) pixels differ"
  [ "$PICTURE_DIFFERENCE" = "0 pixels differ" ]
}

# The picture on the screen, at the layout's cell, as the presenter scaled it (screenshots
# are taken again while the terminal is still drawing).
check_picture() {
  local shot=$1
  shoot_until "$shot" picture_matches && return 0
  cp "$WORK/$shot" "/tmp/quorvel-failed-$shot" 2>/dev/null || true
  cp "$WORK/report.png" "/tmp/quorvel-failed-expected-$shot" 2>/dev/null || true
  fail "picture region differs from the framebuffer's snapshot in $shot: $PICTURE_DIFFERENCE"
}

blue_pixels() {
  convert "$WORK/$1" -fuzz 2% -fill black +opaque "$BLUE" -fill white -opaque "$BLUE" -format "%[fx:mean*w*h]" info:
}
no_blue() { [ "$(blue_pixels "$1")" = 0 ]; }
some_blue() { [ "$(blue_pixels "$1")" != 0 ]; }

# No pixel of the plot's blue background is left anywhere on the screen (once the terminal
# has drawn what it was sent).
check_no_picture() {
  shoot_until "$1" no_blue || fail "$(blue_pixels "$1") pixels of the picture remain in text mode"
}

# The viewer's session in a terminal already started: the picture whole at 640 wide, shown
# again shrunk after the window is made smaller, and gone from the screen back in text mode.
check_viewer_session() {
  local kind=$1 width
  wait_report shown
  [ "$(report_value kind)" = "$kind" ] || fail "presenter is $(report_value kind), not $kind"
  read -r _ _ width _ _ _ <<<"$(report_value layout)"
  [ "$width" = 640 ] || fail "expected the picture at 640 wide, got $width"
  screenshot shown.png
  check_picture shown.png

  xdotool windowsize "$(xdotool search --sync --pid "$TERMINAL_PID" | head -1)" 600 400
  # l has the viewer report its layout again: until the resize has reached it.
  local asked=0
  while [ "$width" -ge 640 ]; do
    [ "$asked" -lt 100 ] || fail "after the resize the picture is still $width wide"
    asked=$((asked + 1))
    press l
    wait_report relayout "$asked"
    read -r _ _ width _ _ _ <<<"$(report_value layout)"
  done
  screenshot resized.png
  check_picture resized.png

  press x
  wait_report text
  screenshot text.png
  check_no_picture text.png
  press x
}

# The viewer's plot of words in a terminal already started at 80x25: the picture shrunk, and the
# picture region of a screenshot exactly the presenter's picture with its words at whole pixels;
# then text mode and out.
check_words_session() {
  local kind=$1 width height cellw cellh
  wait_report shown
  read -r _ _ width height cellw cellh <<<"$(report_value layout)"
  [ "$width" -lt 640 ] || fail "at 80x25 the picture is $width wide, not shrunk"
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
  local shot=$1 dx=$2 dy=$3 column row width height cellw cellh
  read -r column row width height cellw cellh <<<"$(report_value layout)"
  compare -metric AE -fuzz 2% "$WORK/$shot[${width}x${height}+$((column * cellw + dx))+$((row * cellh + dy))]" \
    "$WORK/report.png" null: 2>&1 || true
}

# Where a screenshot shows the viewer's picture with the 13x13 cursor on (169 pixels differ)
# or off (none): BLINK_FOUND is "dx dy d", the offset past the layout's cell and the difference.
blinking_picture_found() {
  local offset d
  offset=$(picture_offset "$1")
  [ -n "$offset" ] || return 1
  d=$(region_difference "$1" $offset)
  BLINK_FOUND="$offset $d"
  [ "$d" = 0 ] || [ "$d" = 169 ]
}

# While the viewer toggles its 13x13 cursor every 300 ms: every screenshot is the picture with
# the cursor wholly on or wholly off, nothing else touched, and both are seen. Then, while it
# blinks every 20 ms as the interpolation cursor does: still only those two pictures, and few
# bytes a second, named by the presenter $1. (Both states are asked for only while the toggle
# is slow: kitty on software OpenGL may draw fewer frames a second than the fast blink toggles.)
check_blink() {
  wait_until 20 grep -q '^frame_bytes ' "$WORK/report" 2>/dev/null || fail "the viewer sent no picture"
  BLINK_FOUND=""
  shoot_until blink0.png blinking_picture_found || fail "blinking picture not found on the screen ($BLINK_FOUND)"
  local offset=${BLINK_FOUND% *} seen=${BLINK_FOUND##* } d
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
  shoot_until shown.png some_blue || fail "the picture never showed"
  local pid
  pid=$(viewer_pid)
  [ -n "$pid" ] || fail "viewer process not found"
  kill -SEGV "$pid"
  screenshot crashed.png
  check_no_picture crashed.png
}
