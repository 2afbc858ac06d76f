#!/usr/bin/env bash
# A pane too small for 80x24 gets a clear message and the screen comes back when it grows;
# SIGTERM ends the program as Ctrl-Break does, through the exit handler.
source "$(dirname "$0")/tmux_helpers.sh" "$1"

start_program
wait_for "HIT RETURN FOR COMMAND MENU"
keys Enter
wait_for "KbdInput  FileInput"
tmx resize-window -t "$SESSION" -x 60 -y 20
wait_for "at least 80 x 24 characters"
tmx resize-window -t "$SESSION" -x 80 -y 25
wait_for "KbdInput  FileInput"
pane | grep -qF "Quorvel Ver: 2.51" || fail "main screen not redrawn after the resize"

pid=$(program_pid)
[ -n "$pid" ] || fail "program process not found"
kill -TERM "$pid"
wait_for "EXITED:0"
pane | grep -qF "TERMINATING DUE TO USER CTRL-BREAK" || fail "SIGTERM did not end through the exit handler"
pane | grep -qF "Configuration Saved" || fail "configuration not saved"
check_modes_restored
echo PASS
