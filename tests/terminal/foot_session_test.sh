#!/usr/bin/env bash
# The real program in foot, a Wayland terminal, on a Wayland compositor of its own (weston,
# drawn into the virtual X display, where the screenshots are taken): the cubic fit plotted,
# the interpolation cursor stepped, and each read-out on the screen the framebuffer's.
XVFB_SCREEN=1400x1100x24
source "$(dirname "$0")/x11_helpers.sh" "$@"
source "$(dirname "$0")/session_helpers.sh"
source "$(dirname "$0")/readout_helpers.sh"
command -v foot >/dev/null || skip "foot is not installed"
command -v weston >/dev/null || skip "weston is not installed"
start_display

# The compositor's socket in a runtime directory of this test's own.
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --use-pixman --width=1000 --height=800 --socket=wayland-quorvel \
  --shell=kiosk-shell.so --idle-time=0 >"$WORK/weston.log" 2>&1 &
COMPOSITOR_PID=$!
# The terminal first, then its compositor, then the display and the files.
stop_compositor() {
  if [ -n "$TERMINAL_PID" ]; then
    kill "$TERMINAL_PID" 2>/dev/null || true
    wait "$TERMINAL_PID" 2>/dev/null || true
    TERMINAL_PID=""
  fi
  kill "$COMPOSITOR_PID" 2>/dev/null || true
  wait "$COMPOSITOR_PID" 2>/dev/null || true
}
trap 'stop_compositor; cleanup' EXIT
wait_until 20 test -S "$XDG_RUNTIME_DIR/wayland-quorvel" || skip "weston could not start here: $(tail -1 "$WORK/weston.log")"

TERMINAL_NAME=foot
mkdir -p "$WORK/home"
mapfile -t command < <(relayed_session)
HOME="$WORK/home" WAYLAND_DISPLAY=wayland-quorvel foot --config=/dev/null -o font='DejaVu Sans Mono:size=11' \
  "${command[@]}" >"$WORK/foot.log" 2>&1 &
TERMINAL_PID=$!
wait_until 30 test -s "$WORK/stty.before" || skip "foot could not start here: $(tail -1 "$WORK/foot.log")"
run_readout_checks
keep_shots
echo PASS
