#!/usr/bin/env bash
# Ctrl-C at a prompt ends the program through the exit handler, which saves the configuration.
source "$(dirname "$0")/tmux_helpers.sh" "$1"

start_program
wait_for "HIT RETURN FOR COMMAND MENU"
keys K
wait_for "[A]utomatic=C/R"
keys Enter 1 2
wait_for "Enter X[   1] = 12"
keys C-c
wait_for "EXITED:0"
pane | grep -qF "TERMINATING DUE TO USER CTRL-BREAK" || fail "no Ctrl-Break line"
pane | grep -qF "Configuration Saved" || fail "configuration not saved"
[ -f "$WORK/Quorvel.CFG" ] || fail "Quorvel.CFG not written"
check_modes_restored
echo PASS
