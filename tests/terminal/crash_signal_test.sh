#!/usr/bin/env bash
# A crash signal still leaves the terminal usable: modes restored, alternate screen left.
source "$(dirname "$0")/tmux_helpers.sh" "$1"

start_program
wait_for "HIT RETURN FOR COMMAND MENU"
pid=$(program_pid)
[ -n "$pid" ] || fail "program process not found"
kill -SEGV "$pid"
wait_for "EXITED:139"
check_modes_restored
pane | grep -qF "HIT RETURN FOR COMMAND MENU" && fail "still on the alternate screen"
echo PASS
