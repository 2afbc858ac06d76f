#!/usr/bin/env bash
# The real program in tmux (blocks): a cubic fit plotted and the graphical interpolation
# cursor stepped once. Each block picture in the pane, colours included, equals the one the
# picture viewer shows there for the scenario's golden of the same moment; the main screen
# afterwards is whole and clean, the terminal modes restored on exit.
source "$(dirname "$0")/tmux_helpers.sh" "$1"
VIEWER=$(readlink -f "$2")
GOLDEN_DIR=$(readlink -f "$(dirname "$0")/../data/golden")
cp "$(dirname "$0")/../../share/samples/cubic.dat" "$WORK/cubic.dat"

# The pane as the viewer shows a golden in a second session of the same size.
expected_pane() {
  local report="$WORK/viewer-$1"
  tmx -f /dev/null new-session -d -s viewer -x 80 -y 25 "'$VIEWER' show '$GOLDEN_DIR/$1.png' '$report'; sleep 600"
  for _ in $(seq 1 200); do grep -qx shown "$report" 2>/dev/null && break; sleep 0.05; done
  grep -qx "kind blocks" "$report" || fail "viewer presenter: $(head -1 "$report" 2>/dev/null)"
  sleep 0.3
  tmx capture-pane -e -p -t viewer > "$WORK/expected-$1"
  tmx kill-session -t viewer
}

pane_with_colours() { tmx capture-pane -e -p -t "$SESSION"; }

# Waits up to 5 s for the pane to equal the viewer's picture of the golden; with a cursor
# allowed, rows holding only the cursor may differ (at most 3, all inside the plot area).
expect_picture() {
  local golden=$1 cursor_rows=${2:-0} differing=""
  for _ in $(seq 1 50); do
    differing=$(diff <(pane_with_colours) "$WORK/expected-$golden" | grep -c '^<' || true)
    [ "$differing" -le "$cursor_rows" ] && [ "$(pane | grep -c '[▘▝▖▗▚▞▛▜▙▟▀▄▌▐█]')" -gt 10 ] && return 0
    sleep 0.1
  done
  diff <(pane_with_colours) "$WORK/expected-$golden" | sed 's/\x1b\[[0-9;]*m//g' >&2 || true
  fail "the pane differs from the picture of $golden in $differing rows"
}

main_screen_text() { pane | sed 's/Free Memory = [0-9]* bytes/Free Memory = N bytes/'; }

expect_main_screen() {
  for _ in $(seq 1 50); do
    [ "$(main_screen_text)" = "$(cat "$WORK/main")" ] && return 0
    sleep 0.1
  done
  diff <(main_screen_text) "$WORK/main" >&2 || true
  fail "the main screen is not whole after the picture"
}

for golden in session_cubic_plot session_cursor_start session_cursor_right; do expected_pane "$golden"; done

start_program
wait_for "HIT RETURN FOR COMMAND MENU"
keys Enter
keys F cubic Enter n C L 3 Enter N
wait_for "Correlation coefficient"
keys Escape
wait_for "Press the first letter of a command"
main_screen_text > "$WORK/main"

# Go asks its first question in text mode: nothing of a picture, not even a blank one, and
# no clearing of the screen goes out before it.
record_output
keys G Enter
wait_for "Would you like to use existing plot scales"
sleep 0.2
! grep -qF $'\e[2J' "$WORK/output" || fail "the screen was cleared for a picture before the scales question"
keys Enter
expect_picture session_cubic_plot
keys Escape
expect_main_screen

keys C I G Enter
expect_picture session_cursor_start 3
keys Right Q
expect_picture session_cursor_right
keys Escape
expect_main_screen

keys Q
wait_for "EXITED:0"
check_modes_restored
echo PASS
