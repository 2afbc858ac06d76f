#!/usr/bin/env bash
# The real program in kitty (graphics protocol, software OpenGL): a cubic fit plotted and the
# graphical interpolation cursor stepped, each picture photographed and compared with the
# scenario's golden at the presenter's whole multiple; the screen beside the picture black,
# the text screen afterwards whole and clean, the terminal modes restored on exit. Then the
# plot alone at 2x in a larger window.
XVFB_SCREEN=1400x1100x24
source "$(dirname "$0")/x11_helpers.sh" "$@"
source "$(dirname "$0")/session_helpers.sh"
command -v kitty >/dev/null || skip "kitty is not installed"
start_display
export LIBGL_ALWAYS_SOFTWARE=1

session_in_kitty() {
  TERMINAL_NAME=kitty-$1
  rm -rf "$WORK/session" "$WORK"/stty.* "$WORK/exit" "$OUTPUT"
  kitty --config NONE --dump-bytes "$OUTPUT" -o remember_window_size=no -o initial_window_width="$2" -o initial_window_height="$3" \
    -o font_family='DejaVu Sans Mono' -o font_size=11 -o cursor_blink_interval=0 \
    sh -c "$(session_command)" >"$WORK/kitty.log" 2>&1 &
  TERMINAL_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$WORK/stty.before" ] && break
    kill -0 "$TERMINAL_PID" 2>/dev/null || skip "kitty could not start here: $(tail -1 "$WORK/kitty.log")"
    sleep 0.1
  done
  run_session_checks "$1"
  keep_shots
  kill "$TERMINAL_PID" 2>/dev/null || true
  wait "$TERMINAL_PID" 2>/dev/null || true
}

session_in_kitty 1 80c 31c
session_in_kitty 2 143c 55c
echo PASS
