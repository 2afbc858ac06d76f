# The interpolation cursor's read-out in a terminal that takes its keys through key_relay.py
# (a FIFO typed into the program's own pseudo-terminal: no synthetic X or Wayland events
# needed, the same keys for every terminal). Sourced after x11_helpers.sh and
# session_helpers.sh by the session tests of konsole, mlterm and foot.

RELAY=$(readlink -f "$(dirname "${BASH_SOURCE[0]}")/key_relay.py")
KEYS="$WORK/keys"

# The command a terminal runs: the session of session_command behind the relay, which logs
# the program's output to $OUTPUT.
relayed_session() {
  rm -f "$KEYS"
  mkfifo "$KEYS"
  printf '%s\n' python3 "$RELAY" "$KEYS" "$OUTPUT" sh -c "$(session_command)"
}

# Bytes as a terminal sends them for keys (printf escapes: \r Return, \e Esc, \e[C Right).
type_keys() { printf '%b' "$1" >"$KEYS"; }

# The read-out row of the picture in a screenshot, as it shows there.
readout_region() { echo "$((480 * SCALE))x$((16 * SCALE))+$((ORIGIN_X + 72 * SCALE))+$((ORIGIN_Y + 16 * SCALE))"; }

readout_shown() {
  local golden=$1 shot=$2 differing
  differing=$(compare -metric AE -fuzz 2% "$WORK/$shot[$(readout_region)]" \
    "$(scaled_golden "$golden")[$((480 * SCALE))x$((16 * SCALE))+$((72 * SCALE))+$((16 * SCALE))]" null: 2>&1) || true
  READOUT_DIFFERENCE=$differing
  [ "$differing" = 0 ]
}

# The screenshot's read-out is the framebuffer's, as the golden $1 holds it (screenshots are
# taken again while the terminal is still drawing).
expect_readout() {
  local golden=$1 shot=readout-$1.png
  shoot_until "$shot" readout_shown "$golden" ||
    { keep_for_inspection "$shot" "$golden"; fail "the read-out of $shot differs from $golden's in $READOUT_DIFFERENCE pixels"; }
}

# The session: start-up, the cubic sample loaded and fitted, the cursor started and stepped
# right once and by Ctrl+Right, each read-out compared with the framebuffer's; then out.
run_readout_checks() {
  wait_output "HIT RETURN FOR COMMAND MENU"
  type_keys '\r'
  type_keys 'Fcubic\r'
  type_keys 'nCL3\rN'
  wait_output "Correlation coefficient"
  type_keys '\e'
  wait_output "Press the first letter of a command;" 2
  type_keys 'CIG\r'
  wait_for_picture cursor.png
  echo "$TERMINAL_NAME: plot at ${SCALE}x, top-left ($ORIGIN_X, $ORIGIN_Y)"
  expect_readout session_cursor_start
  type_keys '\e[C'
  expect_readout session_cursor_right
  type_keys '\e[1;5C'
  expect_readout session_cursor_ctrl_right
  type_keys 'Q'
  wait_output_quiet
  type_keys '\e'
  wait_for_no_picture closed.png
  type_keys 'Q'
  wait_until 20 test -s "$WORK/stty.after" || fail "the program did not end"
  [ "$(cat "$WORK/exit" 2>/dev/null)" = 0 ] || fail "the program ended with $(cat "$WORK/exit" 2>/dev/null)"
  diff <(sed 's/rows [0-9]*; columns [0-9]*;//' "$WORK/stty.before") \
    <(sed 's/rows [0-9]*; columns [0-9]*;//' "$WORK/stty.after") >&2 || fail "terminal modes differ after exit"
}
