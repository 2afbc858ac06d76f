#!/usr/bin/env bash
# A crash signal, or SIGTERM or SIGHUP from outside, while the plot is shown, with and without
# an alternate screen (TERM=linux has none): the picture is taken away, the cursor shown, the
# keypad back in normal mode, the alternate screen left and the terminal modes as they were.
# SIGTERM and SIGHUP end the program as Ctrl-Break does.
source "$(dirname "$0")/tmux_helpers.sh" "$1"
cp "$(dirname "$0")/../../share/samples/cubic.dat" "$WORK/cubic.dat"

for term in xterm-256color linux; do
  for signal in SEGV ABRT TERM HUP; do
    SESSION=$term-$signal  # a session of its own each time (a tmux server takes a second to end)
    rm -f "$WORK/stty.after"
    tmx -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 \
      "cd '$WORK' && stty -a > '$WORK/stty.before' && TERM=$term '$BINARY'; echo EXITED:\$?; stty -a > '$WORK/stty.after'; sleep 600"
    wait_for "HIT RETURN FOR COMMAND MENU"
    keys Enter
    keys F cubic Enter n
    plot_cubic_fit
    pid=$(program_pid)
    [ -n "$pid" ] || fail "program process not found"
    kill -"$signal" "$pid"
    wait_for "EXITED:"
    case $signal in
      TERM | HUP) pane | grep -qF "TERMINATING DUE TO USER CTRL-BREAK" || fail "SIG$signal did not end as Ctrl-Break" ;;
    esac
    check_modes_restored
    [ "$(blocks_in_pane)" = 0 ] || fail "$term, SIG$signal: the picture is left on the screen"
    flags=$(tmx display -p -t "$SESSION" '#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}')
    [ "$flags" = "0 1 0 0" ] ||
      fail "$term, SIG$signal: alternate screen, cursor shown, cursor keys, keypad: $flags (want 0 1 0 0)"
  done
done
echo PASS
