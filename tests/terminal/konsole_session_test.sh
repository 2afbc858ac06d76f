#!/usr/bin/env bash
# The real program in konsole: the cubic fit plotted, the interpolation cursor stepped, and
# each read-out on the screen the framebuffer's. konsole shows whole kitty images but ignores
# kitty's frame edits: a read-out it never updated would differ.
XVFB_SCREEN=1400x1100x24
source "$(dirname "$0")/x11_helpers.sh" "$@"
source "$(dirname "$0")/session_helpers.sh"
source "$(dirname "$0")/readout_helpers.sh"
command -v konsole >/dev/null || skip "konsole is not installed"
start_display

TERMINAL_NAME=konsole
# A home of its own: konsole writes its configuration there, never into the user's.
mkdir -p "$WORK/home"
mapfile -t command < <(relayed_session)
HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" QT_QPA_PLATFORM=xcb \
  konsole --nofork --separate --hide-menubar --hide-tabbar -p 'Font=DejaVu Sans Mono,11' \
  -p TerminalColumns=90 -p TerminalRows=34 -e "${command[@]}" >"$WORK/konsole.log" 2>&1 &
TERMINAL_PID=$!
wait_until 30 test -s "$WORK/stty.before" || skip "konsole could not start here: $(tail -1 "$WORK/konsole.log")"
run_readout_checks
keep_shots
echo PASS
