#!/usr/bin/env bash
# The real program in mlterm (sixel, cells 19 pixels high): the cubic fit plotted, the
# interpolation cursor stepped, and each read-out on the screen the framebuffer's.
XVFB_SCREEN=1400x1100x24
source "$(dirname "$0")/x11_helpers.sh" "$@"
source "$(dirname "$0")/session_helpers.sh"
source "$(dirname "$0")/readout_helpers.sh"
command -v mlterm >/dev/null || skip "mlterm is not installed"
start_display

TERMINAL_NAME=mlterm
mkdir -p "$WORK/home"
mapfile -t command < <(relayed_session)
HOME="$WORK/home" mlterm -g 90x34+0+0 -e "${command[@]}" >"$WORK/mlterm.log" 2>&1 &
TERMINAL_PID=$!
wait_until 30 test -s "$WORK/stty.before" || skip "mlterm could not start here: $(tail -1 "$WORK/mlterm.log")"
run_readout_checks
keep_shots
echo PASS
