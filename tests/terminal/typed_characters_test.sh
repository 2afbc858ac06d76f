#!/usr/bin/env bash
# Characters typed in UTF-8 come in as their code-page characters; one the code page lacks
# (€, —) is refused with a bell and leaves nothing behind. The title typed is saved in the
# configuration file as UTF-8 again.
source "$(dirname "$0")/tmux_helpers.sh" "$1"

start_program
wait_for "HIT RETURN FOR COMMAND MENU"
keys Enter
wait_for "KbdInput  FileInput"
keys K
wait_for "[A]utomatic=C/R"
keys Enter 1 Enter 2 Enter n
wait_for "Total points entered = 1"
keys Enter G
wait_for "Go=C/R  CFGprint  Titles"
keys T
wait_for "Plot_Title"
record_output
keys P
keys -l 'T€(°C)—α'
wait_for "T(°C)α"
wait_for_bells 2
keys Enter
wait_for "Go=C/R  CFGprint  Titles"
[ "$(bell_count)" -eq 2 ] || fail "$(bell_count) bells for the two characters the code page lacks, expected 2"
keys Q
wait_for "KbdInput  FileInput"
keys Q
wait_for "EXITED:0"
grep -qF "PlotName       :=T(°C)α" "$WORK/Quorvel.CFG" || fail "the title saved is: $(grep PlotName "$WORK/Quorvel.CFG")"
echo PASS
