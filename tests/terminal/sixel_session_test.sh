#!/usr/bin/env bash
# The real program in xterm as a VT340 (sixel): a cubic fit plotted and the graphical
# interpolation cursor stepped, each picture photographed and compared with the scenario's
# golden at the presenter's whole multiple; the screen beside the picture black, the text
# screen afterwards whole and clean, the terminal modes restored on exit. Then the plot alone
# at 2x in a larger window.
XVFB_SCREEN=1400x1100x24
source "$(dirname "$0")/x11_helpers.sh" "$@"
source "$(dirname "$0")/session_helpers.sh"
command -v xterm >/dev/null || skip "xterm is not installed"
start_display

session_in_xterm() {
  TERMINAL_NAME=xterm-$1
  rm -rf "$WORK/session" "$WORK"/stty.* "$WORK/exit" "$OUTPUT"
  xterm -geometry "$2+0+0" -l -lf "$OUTPUT" -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
    -xrm 'XTerm*maxGraphicSize: 2000x2000' -fa 'DejaVu Sans Mono' -fs 13 -e sh -c "$(session_command)" &
  TERMINAL_PID=$!
  run_session_checks "$1"
  keep_shots
  kill "$TERMINAL_PID" 2>/dev/null || true
  wait "$TERMINAL_PID" 2>/dev/null || true
}

session_in_xterm 1 80x30
session_in_xterm 2 117x45
echo PASS
