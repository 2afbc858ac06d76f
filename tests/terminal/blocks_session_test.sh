#!/usr/bin/env bash
# The real program in tmux (blocks): a cubic fit plotted and the graphical interpolation
# cursor stepped once. The pane shows the plot's words as characters at 80x25 and 160x50, and
# every other cell of each block picture, colours included, as the picture viewer shows there
# the scenario's golden of the same moment; the bells come after the picture, the cursor
# blinks; the main screen afterwards is whole and clean, the terminal modes restored on exit.
source "$(dirname "$0")/tmux_helpers.sh" "$1"
VIEWER=$(readlink -f "$2")
GOLDEN_DIR=$(readlink -f "$(dirname "$0")/../data/golden")
cp "$(dirname "$0")/../../share/samples/cubic.dat" "$WORK/cubic.dat"

WORDS=$(readlink -f "$(dirname "$0")/pane_words.py")
CELLS=$(readlink -f "$(dirname "$0")/pane_cells.py")

pane_with_colours() { tmx capture-pane -e -p -t "$SESSION"; }

# The pane as the viewer shows a golden in a session of its own of the same size: the words
# there are pixels of the picture, drawn in blocks. Taken once two looks in a row agree, so
# that tmux has drawn all of what the viewer wrote. The session stays to the end: the last one
# ended would end the tmux server, and a session started meanwhile could find it ending.
expected_pane() {
  local report="$WORK/viewer-$1" previous="" now=""
  tmx -f /dev/null new-session -d -s "viewer-$1" -x 80 -y 25 "'$VIEWER' show '$GOLDEN_DIR/$1.png' '$report'; sleep 600"
  for _ in $(seq 1 200); do grep -qx shown "$report" 2>/dev/null && break; sleep 0.05; done
  grep -qx "kind blocks" "$report" || fail "viewer presenter: $(head -1 "$report" 2>/dev/null)"
  for _ in $(seq 1 100); do
    now=$(tmx capture-pane -e -p -t "viewer-$1")
    [ "$now" = "$previous" ] && [ "$(grep -c '[▘▝▖▗▚▞▛▜▙▟▀▄▌▐█]' <<<"$now")" -gt 10 ] && break
    previous=$now
    sleep 0.05
  done
  echo "$now" > "$WORK/expected-$1"
}

# Waits up to 5 s for the pane to equal the viewer's picture of the golden cell by cell, but
# for the cells of the words and those next to them (pane_cells.py); with a cursor allowed,
# rows holding only the cursor may differ (at most 3, all inside the plot area). With
# "glyphs", only the characters must agree: after the cursor the colours of a shrunk picture
# follow the ink order counted when it was last sent whole (with the cursor on), and a few
# cells may take the other of two nearly equally common colours.
expect_picture() {
  local golden=$1 cursor_rows=${2:-0} compare=${3:-colours} differing=""
  for _ in $(seq 1 50); do
    pane_with_colours > "$WORK/shown"
    differing=$(python3 "$CELLS" "$WORK/shown" "$WORK/expected-$golden" "$compare" 2> "$WORK/differences")
    [ "$differing" -le "$cursor_rows" ] && [ "$(blocks_in_pane)" -gt 10 ] && return 0
    sleep 0.1
  done
  cat "$WORK/differences" >&2
  fail "the pane differs from the picture of $golden in $differing rows"
}

# The plot's words as characters: both titles (the vertical one down one column) and every
# tick label, in order; and the picture's blocks around them.
PLOT_WORDS=("across:Independent Variable X" "down:Dependent Variable F(X)" "row:-2.0,2.0,4.0"
  "rows:10.0,-10.0,-20.0,-30.0")

# Waits up to 5 s for the pane to show the words given (as pane_words.py takes them).
expect_words() {
  local why=""
  for _ in $(seq 1 50); do
    why=$(pane | python3 "$WORDS" "$@" 2>&1) && [ "$(blocks_in_pane)" -gt 10 ] && return 0
    sleep 0.1
  done
  fail "the picture's words: ${why:-too few blocks}"
}

# The interpolation cursor blinks: over two seconds the pane takes at least two looks that
# differ only in the few rows of the cursor.
expect_blinking_cursor() {
  local first
  first=$(pane_with_colours)
  for _ in $(seq 1 40); do
    sleep 0.05
    local now differing
    now=$(pane_with_colours)
    differing=$(diff <(echo "$first") <(echo "$now") | grep -c '^<' || true)
    [ "$differing" -ge 1 ] && [ "$differing" -le 3 ] && return 0
  done
  fail "the interpolation cursor does not blink"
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
expect_words "${PLOT_WORDS[@]}"
expect_picture session_cubic_plot
wait_for_bells 2  # the plot is complete
[ "$(bell_count)" = 2 ] || fail "$(bell_count) bells with the plot, not 2"
# The bells come after the picture: nothing of it is written after the last bell.
tail_after_bell=$(python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); print(len(d) - d.rfind(b"\x07") - 1)' \
  "$WORK/output")
[ "$tail_after_bell" -lt 100 ] || fail "$tail_after_bell bytes of picture after the bells"
# A larger pane while the plot waits for its key: the picture again, larger, its words as
# characters there too; then back.
tmx resize-window -t "$SESSION" -x 160 -y 50
for _ in $(seq 1 100); do
  [ "$(pane | sed 's/ *$//' | awk '{ if (length > n) n = length } END { print n + 0 }')" -gt 80 ] && break
  sleep 0.05
done
[ "$(pane | sed 's/ *$//' | awk '{ if (length > n) n = length } END { print n + 0 }')" -gt 80 ] ||
  fail "picture not redrawn larger after the resize"
expect_words "${PLOT_WORDS[@]}"
tmx resize-window -t "$SESSION" -x 80 -y 25
expect_words "${PLOT_WORDS[@]}"
expect_picture session_cubic_plot
keys Escape
expect_main_screen

keys C I G Enter
expect_words "${PLOT_WORDS[@]}" "across:X =  5.00000000000000E-0001  F(x) =  4.12437013574661E+0000"
expect_picture session_cursor_start 3
expect_blinking_cursor
# The idle blink costs few bytes a second.
record_output
sleep 2
rate=$(($(wc -c < "$WORK/output") / 2))
[ "$rate" -lt 20000 ] || fail "the idle cursor writes $rate bytes a second"
echo "blocks: the idle cursor writes $rate bytes a second"
keys Right
wait_for "X =  5.07829977628635E-0001"
keys Q
expect_words "${PLOT_WORDS[@]}"
expect_picture session_cursor_right 0 glyphs
keys Escape
expect_main_screen

keys Q
wait_for "EXITED:0"
check_modes_restored
echo PASS
