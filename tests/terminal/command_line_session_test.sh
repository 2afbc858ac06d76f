#!/usr/bin/env bash
# The program started with a data file and a picture directory: the table is there at once,
# and every finished plot lands in the directory as the next numbered PNG.
source "$(dirname "$0")/tmux_helpers.sh" "$1"
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)

cp "$SOURCE/share/samples/cubic.dat" "$WORK/"
mkdir "$WORK/figures"
start_program --png-dir figures cubic.dat
wait_for "HIT RETURN FOR COMMAND MENU"
keys Enter
wait_for "KbdInput  FileInput"

# No FileInput: the fit runs on the file's 15 points.
plot_cubic_fit
for _ in $(seq 1 100); do [ -s "$WORK/figures/quorvel-001.png" ] && break; sleep 0.05; done
[ -s "$WORK/figures/quorvel-001.png" ] || fail "the first plot was not written"
keys Escape G Enter
wait_for "Would you like to use existing plot scales"
keys Enter
for _ in $(seq 1 100); do [ -s "$WORK/figures/quorvel-002.png" ] && break; sleep 0.05; done
[ -s "$WORK/figures/quorvel-002.png" ] || fail "the second plot was not written"
cmp -s "$WORK/figures/quorvel-001.png" "$WORK/figures/quorvel-002.png" || fail "the same plot twice differs"
head -c 24 "$WORK/figures/quorvel-001.png" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a.*0000028000000' \
  || fail "not a 640x480 PNG"

keys Escape Q
wait_for "EXITED:0"
[ "$(ls "$WORK/figures")" = "$(printf 'quorvel-001.png\nquorvel-002.png')" ] || fail "figures: $(ls "$WORK/figures")"
check_modes_restored

# A picture directory that goes away: the plot says so over itself, as characters, and the
# session ends with status 1 and the plot that was not written.
SESSION=vanishing
mkdir "$WORK/vanishing"
start_program --png-dir vanishing cubic.dat
wait_for "HIT RETURN FOR COMMAND MENU"
rmdir "$WORK/vanishing"
keys Enter
wait_for "KbdInput  FileInput"
plot_cubic_fit
wait_for "plot 1 not written: cannot create vanishing/quorvel-001.png"
keys Escape Q
wait_for "EXITED:1"
tmx capture-pane -p -J -t "$SESSION" | grep -qxF \
  "quorvel: plot 1 not written: cannot create vanishing/quorvel-001.png: No such file or directory" \
  || fail "the plot not written is not listed: $(pane)"

# A file that cannot be read: one line, exit status 1, the terminal never taken. (Each case in
# a session of its own: a tmux server takes a second to end.)
SESSION=missing
start_program no-such-file.dat
wait_for "EXITED:1"
pane | grep -qF "quorvel: cannot open no-such-file.dat: No such file or directory" || fail "no reason for the missing file"

# A start-up that fails (a configuration that cannot be read): status 1, where it stopped, and
# the cause said once.
SESSION=unreadable
rm -f "$WORK/Quorvel.CFG" && mkdir "$WORK/Quorvel.CFG"
start_program
wait_for "EXITED:1"
pane | grep -q "^Runtime error 100 at [0-9A-F]*:[0-9A-F]*\.$" || fail "no runtime error line: $(pane)"
pane | grep -qxF "quorvel: cannot read Quorvel.CFG: Is a directory" || fail "no cause for the failed start: $(pane)"
[ "$(pane | grep -c "Is a directory")" = 1 ] || fail "the cause said more than once: $(pane)"
echo PASS
