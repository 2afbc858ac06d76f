#!/usr/bin/env bash
# Ctrl-S, Ctrl-Q, Ctrl-Z and Ctrl-backslash are keys like any other: at the main loop each
# gets the two bells of an unknown key and the next key works at once. Ctrl-C is still the
# Ctrl-Break, with the configuration saved, and the terminal modes come back exactly. Late
# replies to the terminal probe are no keys.
source "$(dirname "$0")/tmux_helpers.sh" "$1"

start_program
wait_for "HIT RETURN FOR COMMAND MENU"
keys Enter
wait_for "KbdInput  FileInput"
record_output

bells=0
for key in C-s C-q C-z 'C-\'; do
  keys "$key"
  bells=$((bells + 2))
  wait_for_bells "$bells"
  keys J   # another unknown key answers at once: nothing froze, suspended or ended
  bells=$((bells + 2))
  wait_for_bells "$bells"
  [ "$(bell_count)" -eq "$bells" ] || fail "after $key: $(bell_count) bells, expected $bells"
done

# Answers to the start-up probe that arrive late are no keys: no bells, and the next key (a
# command, the bell toggle) works.
keys -l $'\e[?62;4c\e[6;18;9t\e_Gi=31;OK\e\\'
keys B
wait_for "Bell now OFF"
wait_for "KbdInput  FileInput"
[ "$(bell_count)" -eq "$bells" ] || fail "a late reply rang the bell ($(bell_count) bells, expected $bells)"

keys C-c
wait_for "EXITED:0"
pane | grep -qF "TERMINATING DUE TO USER CTRL-BREAK" || fail "Ctrl-C did not end as Ctrl-Break"
pane | grep -qF "Configuration Saved" || fail "configuration not saved"
check_modes_restored
echo PASS
