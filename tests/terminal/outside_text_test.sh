#!/usr/bin/env bash
# Control bytes in file names and in a data file reach the real terminal as glyphs: no
# escape sequence is obeyed, no row is split, every line stays on its row.
source "$(dirname "$0")/tmux_helpers.sh" "$1"

touch "$WORK"/$'A\rB.DAT' "$WORK"/$'C\nD.DAT' "$WORK"/$'E\e[2JF.DAT'
printf '  3 = Total number of data points\r\nheader\r\n  1 1 2\r\n  2 x\rA\aB\e[2J 5\r\n' > "$WORK/Z.DAT"

row() { pane | sed -n "$1p" | sed 's/ *$//'; }
expect_row() {
  local number=$1 text=$2
  [ "$(row "$number")" = "$text" ] || fail "row $number is '$(row "$number")', not '$text'"
}

start_program
wait_for "HIT RETURN FOR COMMAND MENU"
keys Enter
wait_for "KbdInput  FileInput"
keys D '*.dat' Enter
wait_for "HIT RETURN FOR COMMAND MENU"
expect_row 1 "Enter path name :*.dat"
row 2 | grep -q '^A♪B       DAT           0  ' || fail "row 2: $(row 2)"
row 3 | grep -q '^C◙D       DAT           0  ' || fail "row 3: $(row 3)"
row 4 | grep -q '^E←\[2JF    DAT           0  ' || fail "row 4: $(row 4)"
row 5 | grep -q '^Z         DAT          ' || fail "row 5: $(row 5)"
expect_row 6 ""
expect_row 25 "HIT RETURN FOR COMMAND MENU"

keys Enter
wait_for "KbdInput  FileInput"
keys F z.dat Enter N
wait_for "HIT RETURN FOR COMMAND MENU"
expect_row 3 "List contents (Y/N)?N"
expect_row 5 "Reading data from : z.dat"
expect_row 7 'ERROR: z.dat line 4: X "x♪A•B←[2J" is not a number'
expect_row 8 ""
expect_row 25 "HIT RETURN FOR COMMAND MENU"

keys Enter Q
wait_for "EXITED:0"
echo PASS
