#!/usr/bin/env bash
# Stopped from outside (kill -TSTP) and brought back with the shell's fg: while stopped the
# shell has its screen and its modes back; after fg the pane is as it was before the stop, the
# plot's picture included, and typing goes on.
source "$(dirname "$0")/tmux_helpers.sh" "$1"
cp "$(dirname "$0")/../../share/samples/cubic.dat" "$WORK/cubic.dat"

# Stops the program, checks the shell is back in charge, continues it with fg and waits until
# the pane is again what it was.
stop_and_continue() {
  local what=$1 pid
  pane > "$WORK/before"
  pid=$(program_pid)
  [ -n "$pid" ] || fail "program process not found"
  kill -TSTP "$pid"
  wait_for "Stopped"
  [ "$(blocks_in_pane)" = 0 ] || fail "$what: the picture stays on the shell's screen"
  [ "$(tmx display -p -t "$SESSION" '#{alternate_on}')" = 0 ] || fail "$what: the alternate screen stays while stopped"
  keys "fg" Enter
  for _ in $(seq 1 100); do
    pane > "$WORK/after"
    cmp -s "$WORK/before" "$WORK/after" && return 0
    sleep 0.05
  done
  diff "$WORK/before" "$WORK/after" >&2 || true
  fail "$what: after fg the pane is not what it was before the stop"
}

tmx -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 "cd '$WORK' && HISTFILE= PS1='shell> ' bash --norc --noprofile -i"
wait_for "shell>"
keys "'$BINARY'" Enter
wait_for "HIT RETURN FOR COMMAND MENU"
keys Enter
keys F cubic Enter n
wait_for "HIT RETURN FOR COMMAND MENU"
keys Enter
wait_for "KbdInput"
stop_and_continue "text screen"

plot_cubic_fit
sleep 0.3
stop_and_continue "plot"

# The program still answers keys: the plot goes on Esc and the menu comes back.
keys Escape
wait_for "KbdInput"
[ "$(blocks_in_pane)" = 0 ] || fail "the picture stays after Esc"
keys Q
wait_for "shell>"
keys "echo EXITED:\$?" Enter
wait_for "EXITED:0"
echo PASS
