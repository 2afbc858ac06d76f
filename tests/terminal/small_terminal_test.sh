#!/usr/bin/env bash
# A pane of 80x24, the default size of most terminals (tmux ignores the request for 25 rows):
# start-up, load, fit, plot and Quit, with the menu line, the status line and the row being
# typed on always in view; the plot fits the 24 rows. Below 24 rows the message names the size
# needed.
source "$(dirname "$0")/tmux_helpers.sh" "$1"
SAMPLE=$(readlink -f "$(dirname "$0")/../../share/samples/cubic.dat")
cp "$SAMPLE" "$WORK/cubic.dat"

row() { pane | sed -n "${1}p"; }
expect_row() {
  local number=$1 text=$2
  for _ in $(seq 1 100); do
    row "$number" | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "pane row $number does not show: $text"
}

PANE_ROWS=24 start_program
expect_row 24 "HIT RETURN FOR COMMAND MENU"
keys Enter
expect_row 1 "KbdInput  FileInput"
wait_for "Quorvel Ver: 2.51"

keys F cubic Enter n
wait_for "Reading data from : cubic.dat"
expect_row 24 "HIT RETURN FOR COMMAND MENU"
keys Enter C L 3 Enter N
wait_for "Correlation coefficient"
keys Escape G Enter
wait_for "Would you like to use existing plot scales"
keys Enter
for _ in $(seq 1 100); do [ "$(blocks_in_pane)" -gt 10 ] && break; sleep 0.05; done
[ "$(blocks_in_pane)" -gt 10 ] || fail "no picture"
wait_for "Independent Variable X"
[ "$(pane | wc -l)" -le 24 ] || fail "the pane has more than 24 rows"
keys Escape
wait_for "Quorvel Ver: 2.51"

# Keyboard entry past the bottom: the row being typed on stays in view, the menu line too.
keys K Enter
for i in $(seq 1 26); do keys "$i" Enter "$((i * 2))" Enter y; done
keys 27
wait_for "Enter X[  27] = 27"
row 24 | grep -qF "Enter X[  27] = 27" || fail "the row being typed on is not the pane's last: $(row 24)"
keys Enter 54 Enter n
wait_for "Total points entered = 27"
keys Enter
expect_row 1 "KbdInput  FileInput"

# Too small: the message names the size needed, and the screen comes back.
tmx resize-window -t "$SESSION" -x 80 -y 23
wait_for "Quorvel needs a terminal of at least 80 x 24 characters."
tmx resize-window -t "$SESSION" -x 80 -y 24
wait_for "Quorvel Ver: 2.51"

keys Q
wait_for "EXITED:0"
check_modes_restored
echo PASS
