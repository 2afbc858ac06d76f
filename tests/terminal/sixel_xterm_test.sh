#!/usr/bin/env bash
# The picture in xterm as a VT340 (sixel): whole, at its place, pixel-exact at a whole
# multiple, sent again after a resize, and gone without a trace when the screen is back to text. Then the default
# 6x13 font at 80x25, where the picture is shrunk ink-first to the terminal's sixel limit.
source "$(dirname "$0")/x11_helpers.sh" "$@"
command -v xterm >/dev/null || skip "xterm is not installed"
start_display

run_xterm() {
  rm -f "$WORK/report"
  xterm -geometry "$1+0+0" -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
    "${@:2}" -e "$VIEWER" "${MODE:-show}" "$GOLDEN" "$WORK/report" &
  TERMINAL_PID=$!
}

run_xterm 80x30 -fa 'DejaVu Sans Mono' -fs 13
check_viewer_session sixel
wait "$TERMINAL_PID" || true
TERMINAL_PID=""
echo "sixel: probe $(report_value probe_ms) ms, frame $(report_value frame_bytes) bytes"

run_xterm 80x25 -fn fixed
wait_report shown
read -r _ _ width height _ _ <<<"$(report_value layout)"
[ "$height" -le 312 ] || fail "the shrunk picture is $height high, above the last row's 312"
screenshot small.png
check_picture small.png
press x
wait_report text
press x
echo "sixel shrunk: ${width}x${height}, frame $(report_value frame_bytes) bytes"
wait "$TERMINAL_PID" || true

# xterm's own default font at 80x25 with a plot of words: shrunk, the words are drawn at whole
# pixels (the read-out, too long for the picture, as text on the free last row).
MODE=words run_xterm 80x25
check_words_session sixel

# A 13x13 cursor toggled slowly until a key, then the 20 ms blink of the interpolation cursor.
rm -f "$WORK/report"
xterm -geometry 80x30+0+0 -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
  -fa 'DejaVu Sans Mono' -fs 13 -e "$VIEWER" blink "$GOLDEN" "$WORK/report" 20000 2000 &
TERMINAL_PID=$!
check_blink sixel
wait "$TERMINAL_PID" || true

rm -f "$WORK/report"
xterm -geometry 80x30+0+0 -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
  -fa 'DejaVu Sans Mono' -fs 13 -e sh -c "'$VIEWER' show '$GOLDEN' '$WORK/report'; sleep 30" &
TERMINAL_PID=$!
check_crash_clears
echo PASS
