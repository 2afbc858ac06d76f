# One user's session with the real program in a terminal emulator under Xvfb, photographed
# and compared with the pictures the scenario test SessionPictures keeps as goldens (same
# sample, same keys, default configuration). Sourced after x11_helpers.sh by the
# *_session_test.sh scripts, which start the terminal with run_session_in.

BINARY=$(readlink -f "$1")
GOLDEN_DIR=$(readlink -f "$(dirname "${BASH_SOURCE[0]}")/../data/golden")
SAMPLE=$(readlink -f "$(dirname "${BASH_SOURCE[0]}")/../../share/samples/cubic.dat")
OUTPUT="$WORK/output"  # everything the terminal was sent, as its own log keeps it

# The program in a fresh directory (no configuration file, as in the scenario); the shell
# around it records the terminal modes before and after, and keeps the window open.
session_command() {
  mkdir -p "$WORK/session"
  cp "$SAMPLE" "$WORK/session/cubic.dat"
  echo "cd '$WORK/session' && stty -a > '$WORK/stty.before'; '$BINARY'; echo \$? > '$WORK/exit'; stty -a > '$WORK/stty.after'; sleep 60"
}

keys_to_terminal() {
  xdotool mousemove 200 200
  xdotool "$@"
}

# The terminal was sent the text $1 at least $2 times.
output_holds() { [ "$(grep -aoF -- "$1" "$OUTPUT" 2>/dev/null | wc -l)" -ge "$2" ]; }

# Waits up to 20 s until the program has written the text $1 (for its $2-th time, the first by
# default): the screen it is on is then on its way to the terminal.
wait_output() {
  wait_until 20 output_holds "$1" "${2:-1}" || fail "the program never wrote '$1' (${2:-1} times)"
}

output_size() { stat -c %s "$OUTPUT"; }
output_quiet() {
  local before
  before=$(output_size)
  sleep 0.3
  [ "$(output_size)" = "$before" ]
}

# Waits until the program has written nothing for 300 ms (up to 10 s): a cursor stopped
# blinking.
wait_output_quiet() { wait_until 10 output_quiet || fail "the program keeps writing"; }

same_as_before() {
  local before
  before=$(md5sum <"$WORK/$1")
  screenshot "$1"
  [ "$(md5sum <"$WORK/$1")" = "$before" ]
}

# A screenshot once the terminal has drawn all it was sent: two in a row alike.
settled_screenshot() {
  screenshot "$1"
  wait_until 10 same_as_before "$1" || fail "the screen never settled ($1)"
}

# The blue frame is the whole picture at a whole multiple of the 638x478 golden frame (a
# terminal drawing it band by band shows a shorter one first); sets SCALE and the picture's
# top-left ORIGIN_X, ORIGIN_Y from it.
whole_frame_shown() {
  local w h x y
  read -r w h x y <<<"$(blue_box "$1")"
  FRAME="${w}x${h}"
  SCALE=$((w / 638))
  [ "$SCALE" -ge 1 ] && [ $((638 * SCALE)) -eq "$w" ] && [ $((478 * SCALE)) -eq "$h" ] || return 1
  ORIGIN_X=$((x - SCALE))
  ORIGIN_Y=$((y - SCALE))
}

# Screenshots until the whole picture shows (up to 15 s).
wait_for_picture() {
  screenshot "$1"
  shoot_until "$1" whole_frame_shown || fail "the frame is $FRAME: not the 640x480 picture at a whole multiple ($1)"
}

# The golden $1 at SCALE, made once.
scaled_golden() {
  local scaled="$WORK/expected-$1-$SCALE.png"
  [ -f "$scaled" ] || convert "$GOLDEN_DIR/$1.png" -sample "$((100 * SCALE))%" "$scaled"
  echo "$scaled"
}

# The bounding box "W H X Y" (relative to the picture) of the pixels where the picture region
# of a screenshot differs from a golden scaled by SCALE; "0 0 0 0" when none differ.
difference_box() {
  local shot=$1 golden=$2
  mask_box "$WORK/$shot[$((640 * SCALE))x$((480 * SCALE))+$ORIGIN_X+$ORIGIN_Y]" "$(scaled_golden "$golden")"
}

# The bounding box "W H X Y" of the pixels where two images differ; "0 0 0 0" when none do.
mask_box() {
  compare -fuzz 2% -metric AE -compose src -highlight-color white -lowlight-color black "$1" "$2" \
    "$WORK/difference.png" 2>/dev/null || true
  local box
  box=$(convert "$WORK/difference.png" -format "%@" info: 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no difference box in '$box'"
  if [ "${BASH_REMATCH[1]}" = 0 ]; then  # all alike: all the same or all different
    if [ "$(convert "$WORK/difference.png" -format "%[fx:maxima]" info:)" = 0 ]; then
      echo "0 0 0 0"
    else
      convert "$WORK/difference.png" -format "%w %h 0 0" info:
    fi
    return
  fi
  echo "${BASH_REMATCH[@]:1}"
}

# Beside the picture the terminal shows black, as the rest of the graphics screen: a strip left
# of it, inside the text area (short of the window's own border).
expect_black_beside() {
  local shot=$1 width=$((ORIGIN_X - 16))
  [ "$width" -gt 0 ] || return 0
  local lit
  lit=$(convert "$WORK/$shot" -crop "${width}x$((480 * SCALE))+8+$ORIGIN_Y" +repage -fuzz 2% -fill black -opaque black \
    -fill white +opaque black -format "%[fx:mean*w*h]" info:)
  [ "${lit%.*}" = 0 ] || { keep_for_inspection "$shot"; fail "$lit pixels beside the picture are not black in $shot"; }
}

# A screenshot that failed, and the golden $2 it was compared with, kept in /tmp.
keep_for_inspection() {
  cp "$WORK/$1" "/tmp/quorvel-failed-$TERMINAL_NAME-$1" 2>/dev/null || true
  [ -z "${2:-}" ] || cp "$(scaled_golden "$2")" "/tmp/quorvel-failed-$TERMINAL_NAME-expected-$1" 2>/dev/null || true
}

golden_shown() {
  local w h x y
  read -r w h x y <<<"$(difference_box "$2" "$1")"
  GOLDEN_DIFFERENCE="${w}x${h}+$x+$y"
  [ "$w" = 0 ]
}

# The picture region equals the golden $2 (screenshots are taken again while the terminal
# is still drawing).
expect_golden() {
  local shot=$1 golden=$2
  shoot_until "$shot" golden_shown "$golden" ||
    { keep_for_inspection "$shot" "$golden"; fail "$shot differs from $golden in $GOLDEN_DIFFERENCE"; }
}

# Screenshots until one shows the blinking cursor on (up to 10 s): the picture equals the golden
# but for a box of at most the 13x13 cursor. Sets CURSOR_X to the box's left edge. (A key's
# effect takes up to the presenter's interval plus the terminal's own drawing: kitty on
# software OpenGL under load was seen to take 150 ms.)
expect_cursor_over() {
  local golden=$1 w h x y last="nothing differed" start
  start=$(date +%s%N)
  for i in $(seq 1 60); do
    screenshot "cursor$i.png"
    read -r w h x y <<<"$(difference_box "cursor$i.png" "$golden")"
    if [ "$w" -gt 0 ] && [ "$w" -le $((13 * SCALE)) ] && [ "$h" -le $((13 * SCALE)) ]; then
      CURSOR_X=$x
      return 0
    fi
    [ "$w" -gt 0 ] && last="${w}x${h}+$x+$y" && keep_for_inspection "cursor$i.png" "$golden"
    [ $(($(date +%s%N) - start)) -gt 10000000000 ] && break
    sleep "0.0$((RANDOM % 10))"  # so that the screenshots do not keep step with the blink
  done
  fail "the cursor was never seen over $golden (last difference: $last)"
}

# Presses a key and photographs only the read-out line until it changes; LATENCY_MS is the time
# from the key to the first screenshot that shows the change.
readout_latency() {
  local region="$((480 * SCALE))x$((16 * SCALE))+$((ORIGIN_X + 72 * SCALE))+$((ORIGIN_Y + 16 * SCALE))"
  local before start now
  before=$(import -window root -crop "$region" png:- | md5sum)
  start=$(date +%s%N)
  keys_to_terminal key "$1"
  for _ in $(seq 1 100); do
    [ "$(import -window root -crop "$region" png:- | md5sum)" != "$before" ] && break
  done
  now=$(date +%s%N)
  LATENCY_MS=$(((now - start) / 1000000))
}

# The whole text screen, and no pixel of the picture's frame or curve left anywhere; TEXT_FAULT
# says what is not.
text_screen_like() {
  local before=$1 shot=$2
  for colour in "$BLUE" "rgb(0,170,170)"; do
    local left
    left=$(convert "$WORK/$shot" -fuzz 2% -fill black +opaque "$colour" -fill white -opaque "$colour" -format "%[fx:mean*w*h]" info:)
    [ "${left%.*}" = 0 ] || { TEXT_FAULT="$left pixels of $colour remain"; return 1; }
  done
  # Only the free-memory figure of the main screen may change: one text row at most.
  local w h x y
  read -r w h x y <<<"$(mask_box "$WORK/$shot" "$WORK/$before")"
  TEXT_FAULT="it differs from $before in ${w}x${h}+$x+$y"
  [ "$h" -le 24 ]
}

# The screenshot $1, once the terminal has drawn the text screen, is the text screen $2.
expect_text_screen_like() {
  local shot=$1 before=$2
  shoot_until "$shot" text_screen_like "$before" || { keep_for_inspection "$shot"; fail "$shot: $TEXT_FAULT"; }
}

no_frame() { [ "$(blue_box "$1")" = "0 0 0 0" ]; }
wait_for_no_picture() {
  screenshot "$1"
  shoot_until "$1" no_frame || fail "the picture stays in text mode ($1)"
}

# The interpolation cursor over the plot: it blinks, one step right moves it a picture pixel,
# Ctrl+Right sixteen; once it ends the picture is the golden without it, and after the plot the
# text screen is whole.
check_cursor_steps() {
  keys_to_terminal key C I G Return
  wait_for_picture cursor.png
  expect_cursor_over session_cursor_start
  local start=$CURSOR_X
  readout_latency Right
  echo "$TERMINAL_NAME: a step's read-out on the screen $LATENCY_MS ms after the key (at most one screenshot late)"
  expect_cursor_over session_cursor_right
  [ "$CURSOR_X" -eq $((start + SCALE)) ] || fail "one step right moved the cursor from $start to $CURSOR_X"
  keys_to_terminal key ctrl+Right
  expect_cursor_over session_cursor_ctrl_right
  [ "$CURSOR_X" -eq $((start + 16 * SCALE)) ] || fail "Ctrl+Right moved the cursor from $start + 1 to $CURSOR_X"
  keys_to_terminal key Q
  wait_output_quiet  # the cursor has stopped blinking
  screenshot ended.png
  expect_golden ended.png session_cursor_ctrl_right
  keys_to_terminal key Escape
  wait_for_no_picture cursor-closed.png
  expect_text_screen_like cursor-closed.png main.png
}

# The session; TERMINAL_PID is the emulator running session_command, whose picture must come
# at the whole multiple $1.
run_session_checks() {
  local expected_scale=$1
  wait_output "HIT RETURN FOR COMMAND MENU"  # start-up, probe and the terms screen
  keys_to_terminal key Return
  keys_to_terminal type --delay 40 "Fcubic"
  keys_to_terminal key Return n C L 3 Return N Escape
  wait_output "Press the first letter of a command;" 2  # the main screen after the fit
  settled_screenshot main.png

  keys_to_terminal key G Return Return
  wait_for_picture plot.png
  expect_golden plot.png session_cubic_plot
  expect_black_beside plot.png
  echo "$TERMINAL_NAME: plot at ${SCALE}x, top-left ($ORIGIN_X, $ORIGIN_Y)"
  [ "$SCALE" = "$expected_scale" ] || fail "the picture is at ${SCALE}x, not ${expected_scale}x"
  keys_to_terminal key Escape
  wait_for_no_picture plot-closed.png
  expect_text_screen_like plot-closed.png main.png

  # At the larger multiple the cursor's steps are left to the unit test that reads the
  # presenter's bytes back into pixels: here the plot alone shows the terminal takes the scale.
  [ "$expected_scale" != 1 ] || check_cursor_steps

  keys_to_terminal key Q
  for _ in $(seq 1 50); do [ -s "$WORK/stty.after" ] && break; sleep 0.1; done
  [ "$(cat "$WORK/exit" 2>/dev/null)" = 0 ] || fail "the program ended with $(cat "$WORK/exit" 2>/dev/null)"
  diff <(sed 's/rows [0-9]*; columns [0-9]*;//' "$WORK/stty.before") \
    <(sed 's/rows [0-9]*; columns [0-9]*;//' "$WORK/stty.after") >&2 || fail "terminal modes differ after exit"
}

# QUORVEL_TERMINAL_SHOTS=directory keeps the screenshots of a run for looking at.
keep_shots() {
  [ -n "${QUORVEL_TERMINAL_SHOTS:-}" ] || return 0
  mkdir -p "$QUORVEL_TERMINAL_SHOTS"
  for shot in "$WORK"/*.png; do cp "$shot" "$QUORVEL_TERMINAL_SHOTS/$TERMINAL_NAME-$(basename "$shot")"; done
}
