#!/usr/bin/env bash
# The picture in kitty (graphics protocol, software OpenGL): whole, at its place, pixel-exact
# at a whole multiple, sent again after a resize, and deleted when the screen is back to text.
source "$(dirname "$0")/x11_helpers.sh" "$@"
command -v kitty >/dev/null || skip "kitty is not installed"
start_display

export LIBGL_ALWAYS_SOFTWARE=1
kitty --config NONE -o remember_window_size=no -o initial_window_width=80c -o initial_window_height=31c \
  -o font_family='DejaVu Sans Mono' -o font_size=11 -o cursor_blink_interval=0 \
  "$VIEWER" show "$GOLDEN" "$WORK/report" >"$WORK/kitty.log" 2>&1 &
TERMINAL_PID=$!
for _ in $(seq 1 100); do
  [ -s "$WORK/report" ] && break
  kill -0 "$TERMINAL_PID" 2>/dev/null || skip "kitty could not start here: $(tail -1 "$WORK/kitty.log")"
  sleep 0.1
done
check_viewer_session kitty
echo "kitty: probe $(report_value probe_ms) ms, frame $(report_value frame_bytes) bytes"
wait "$TERMINAL_PID" || true

# At 80x25 of 8x16 cells (DejaVu Sans Mono at 9.5 points is 8x15, one pixel more) a plot of
# words: the picture shrunk to 512x384, its words drawn at whole pixels.
rm -f "$WORK/report"
kitty --config NONE -o remember_window_size=no -o initial_window_width=80c -o initial_window_height=25c \
  -o font_family='DejaVu Sans Mono' -o font_size=9.5 -o 'modify_font=cell_height 1px' -o cursor_blink_interval=0 \
  "$VIEWER" words "$GOLDEN" "$WORK/report" >"$WORK/kitty.log" 2>&1 &
TERMINAL_PID=$!
check_words_session kitty

# A 13x13 cursor toggled slowly until a key, then the 20 ms blink of the interpolation cursor.
rm -f "$WORK/report"
kitty --config NONE -o remember_window_size=no -o initial_window_width=80c -o initial_window_height=31c \
  -o font_family='DejaVu Sans Mono' -o font_size=11 -o cursor_blink_interval=0 "$VIEWER" blink "$GOLDEN" "$WORK/report" 20000 2000 >"$WORK/kitty.log" 2>&1 &
TERMINAL_PID=$!
check_blink kitty
wait "$TERMINAL_PID" || true

rm -f "$WORK/report"
kitty --config NONE -o remember_window_size=no -o initial_window_width=80c -o initial_window_height=31c \
  -o font_family='DejaVu Sans Mono' -o font_size=11 \
  sh -c "'$VIEWER' show '$GOLDEN' '$WORK/report'; sleep 30" >"$WORK/kitty.log" 2>&1 &
TERMINAL_PID=$!
check_crash_clears
echo PASS
