#!/usr/bin/env bash
# The real program in kitty (graphics protocol, software OpenGL): a cubic fit plotted and the
# graphical interpolation cursor stepped once, each picture photographed and compared with the
# scenario's golden at the presenter's whole multiple; the text screen afterwards whole and
# clean, the terminal modes restored on exit.
source "$(dirname "$0")/x11_helpers.sh" "$@"
source "$(dirname "$0")/session_helpers.sh"
command -v kitty >/dev/null || skip "kitty is not installed"
start_display
TERMINAL_NAME=kitty

export LIBGL_ALWAYS_SOFTWARE=1
kitty --config NONE -o remember_window_size=no -o initial_window_width=80c -o initial_window_height=31c \
  -o font_family='DejaVu Sans Mono' -o font_size=11 -o cursor_blink_interval=0 \
  sh -c "$(session_command)" >"$WORK/kitty.log" 2>&1 &
TERMINAL_PID=$!
for _ in $(seq 1 100); do
  [ -s "$WORK/stty.before" ] && break
  kill -0 "$TERMINAL_PID" 2>/dev/null || skip "kitty could not start here: $(tail -1 "$WORK/kitty.log")"
  sleep 0.1
done
run_session_checks
keep_shots
echo PASS
