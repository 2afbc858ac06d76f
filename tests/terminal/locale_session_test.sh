#!/usr/bin/env bash
# A whole session (start, load, statistics, fit, plot, save, Quit) and the runs without a
# terminal, under the locales of a German and a French desktop and under C: the same screens,
# and byte for byte the same data file, configuration, report and pictures as under C.UTF-8. The locales are compiled by localedef into the
# test's own directory.
source "$(dirname "$0")/tmux_helpers.sh" "$1"
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)

LOCALES="$WORK/locales"
bash "$SOURCE/tests/support/make_locales.sh" "$LOCALES" de_DE.UTF-8 fr_FR.UTF-8

# The session in $WORK/$1 under LANG=$1, every screen it stops on kept in $WORK/$1/screens.
run_session() {
  local name=$1 dir="$WORK/$1"
  mkdir -p "$dir/figures"
  cp "$SOURCE/share/samples/cubic.dat" "$dir/"
  printf 'x,y\r\n0.5,2.25\r\n1.5,-4.125\r\n2.5,6e-3\r\n3.25,1E+2\r\n' > "$dir/points.csv"
  SESSION=$(echo "$name" | tr -c 'A-Za-z0-9\n' '_')
  tmx -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 \
    "cd '$dir' && env -u LC_ALL -u LC_NUMERIC -u LANGUAGE LOCPATH='$LOCALES' LANG='$name' '$BINARY' --png-dir figures; echo EXITED:\$?; sleep 600"
  local screens="$dir/screens"
  wait_for "HIT RETURN FOR COMMAND MENU"
  keys Enter
  wait_for "KbdInput  FileInput"
  keys K Enter 0.5 Enter -1.25 Enter y 2.75 Enter 3e-2 Enter n
  wait_for "Total points entered = 2"
  pane > "$screens"
  keys Enter F points.csv Enter n
  wait_for "Reading data from"
  keys C S
  wait_for "Linear Correlation"
  pane >> "$screens"
  keys Enter F cubic Enter n
  wait_for "Reading data from"
  keys C L 3 Enter N
  wait_for "Correlation coefficient"
  pane >> "$screens"
  keys C I M 1.25 Enter
  wait_for "more [Y/N]?"
  pane >> "$screens"
  keys N G Enter
  wait_for "Would you like to use existing plot scales"
  keys Enter
  for _ in $(seq 1 100); do [ -s "$dir/figures/quorvel-001.png" ] && break; sleep 0.05; done
  [ -s "$dir/figures/quorvel-001.png" ] || fail "$name: no picture"
  keys Escape S session Enter
  wait_for "Data saved in file: session.dat"
  keys Enter Q
  wait_for "EXITED:0"
  pane >> "$screens"
  # The free memory the main screen shows is the machine's.
  sed -i 's/Free Memory = [0-9]*/Free Memory = N/' "$screens"
  # The runs without a terminal, too.
  (cd "$dir" && env -u LC_ALL -u LC_NUMERIC LOCPATH="$LOCALES" LANG="$name" "$BINARY" --report --order 3 cubic.dat > report.txt &&
    env -u LC_ALL -u LC_NUMERIC LOCPATH="$LOCALES" LANG="$name" "$BINARY" --png batch.png --order 2 points.csv) ||
    fail "$name: a run without a terminal failed"
}

run_session C.UTF-8
reference="$WORK/C.UTF-8"
grep -qF "Linear Correlation    =  7.177E-0001" "$reference/screens" || fail "the column file's statistics are not there"
grep -qF "F(X) =  3.18440253267974E+0000" "$reference/screens" || fail "the interpolation is not there"
grep -qF " A3 =  4.95714094184682E-0001" "$reference/screens" || fail "the fit report is not there"
grep -qF "4.95714094184682E-0001" "$reference/report.txt" || fail "the batch report is not there"
for name in de_DE.UTF-8 fr_FR.UTF-8 C; do
  run_session "$name"
  diff "$reference/screens" "$WORK/$name/screens" >&2 || fail "$name: the screens differ from C.UTF-8"
  for file in session.dat Quorvel.CFG figures/quorvel-001.png report.txt batch.png; do
    cmp "$reference/$file" "$WORK/$name/$file" >&2 || fail "$name: $file differs from C.UTF-8"
  done
done
echo PASS
