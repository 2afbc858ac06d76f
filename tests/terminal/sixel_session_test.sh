#!/usr/bin/env bash
# The real program in xterm as a VT340 (sixel): a cubic fit plotted and the graphical
# interpolation cursor stepped once, each picture photographed and compared with the
# scenario's golden at the presenter's whole multiple; the text screen afterwards whole and
# clean, the terminal modes restored on exit.
source "$(dirname "$0")/x11_helpers.sh" "$@"
source "$(dirname "$0")/session_helpers.sh"
command -v xterm >/dev/null || skip "xterm is not installed"
start_display
TERMINAL_NAME=xterm

xterm -geometry 80x30+0+0 -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
  -fa 'DejaVu Sans Mono' -fs 13 -e sh -c "$(session_command)" &
TERMINAL_PID=$!
run_session_checks
keep_shots
echo PASS
