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
without_colours() { sed 's/\x1b\[[0-9;]*m//g' "$@"; }

# Waits up to 5 s for the pane to equal the viewer's picture of the golden; with a cursor
# allowed, rows holding only the cursor may differ (at most 3, all inside the plot area).
# With "glyphs", only the characters must agree: after the cursor the colours of a shrunk
# picture follow the ink order counted when it was last sent whole (with the cursor on), and a
# few cells may take the other of two nearly equally common colours.
expect_picture() {
  local golden=$1 cursor_rows=${2:-0} compare=${3:-colours} differing=""
  local shown=pane_with_colours expected="$WORK/expected-$golden"
  if [ "$compare" = glyphs ]; then
    shown=pane
    without_colours "$WORK/expected-$golden" > "$WORK/expected-glyphs-$golden"
    expected="$WORK/expected-glyphs-$golden"
  fi
  for _ in $(seq 1 50); do
    differing=$(diff <($shown) "$expected" | grep -c '^<' || true)
    [ "$differing" -le "$cursor_rows" ] && [ "$(pane | grep -c '[▘▝▖▗▚▞▛▜▙▟▀▄▌▐█]')" -gt 10 ] && return 0
    sleep 0.1
  done
  diff <($shown) "$expected" | without_colours >&2 || true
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
wait_for_bells 2  # the plot is complete
[ "$(bell_count)" = 2 ] || fail "$(bell_count) bells with the plot, not 2"
# A larger pane while the plot waits for its key: the picture again, larger; then back.
tmx resize-window -t "$SESSION" -x 120 -y 40
for _ in $(seq 1 100); do
  [ "$(pane | sed 's/ *$//' | awk '{ if (length > n) n = length } END { print n + 0 }')" -gt 80 ] && break
  sleep 0.05
done
[ "$(pane | sed 's/ *$//' | awk '{ if (length > n) n = length } END { print n + 0 }')" -gt 80 ] ||
  fail "picture not redrawn larger after the resize"
tmx resize-window -t "$SESSION" -x 80 -y 25
expect_picture session_cubic_plot
keys Escape
expect_main_screen

keys C I G Enter
expect_picture session_cursor_start 3
# The idle blink costs few bytes a second.
record_output
sleep 2
rate=$(($(wc -c < "$WORK/output") / 2))
[ "$rate" -lt 20000 ] || fail "the idle cursor writes $rate bytes a second"
echo "blocks: the idle cursor writes $rate bytes a second"
keys Right Q
expect_picture session_cursor_right 0 glyphs
keys Escape
expect_main_screen

keys Q
wait_for "EXITED:0"
check_modes_restored
echo PASS
