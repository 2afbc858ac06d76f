# Helpers for driving the real binary in a tmux pane. Sourced by the *_test.sh scripts.
set -euo pipefail

BINARY=$(readlink -f "$1")
WORK=$(mktemp -d /tmp/quorvel-terminal-XXXXXX)
SOCKET="$WORK/tmux.socket"  # inside WORK, so it goes with the test directory
SESSION=main
export TERM=xterm-256color

tmx() { tmux -S "$SOCKET" "$@"; }
cleanup() {
  tmx kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "---- pane ----" >&2
  tmx capture-pane -p -t "$SESSION" >&2 || true
  exit 1
}

# Starts the binary in a fresh directory, in an 80x25 pane (PANE_ROWS rows if set), with the
# arguments given (each quoted for the pane's shell); the pane records the terminal modes before, and after the
# program ends its exit code and the modes it left behind.
start_program() {
  local arguments=""
  for argument in "$@"; do arguments+=" $(printf '%q' "$argument")"; done
  tmx -f /dev/null new-session -d -s "$SESSION" -x 80 -y "${PANE_ROWS:-25}" \
    "cd '$WORK' && stty -a > '$WORK/stty.before' && '$BINARY'$arguments; printf '\\rEXITED:%s\\n' \$?; stty -a > '$WORK/stty.after'; sleep 600"
}

pane() { tmx capture-pane -p -t "$SESSION"; }

# Waits up to 10 s for a text to appear in the pane.
wait_for() {
  local text=$1
  for _ in $(seq 1 200); do
    if pane | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for: $text"
}

keys() { tmx send-keys -t "$SESSION" "$@"; }

# The program's process id: the child of the pane's shell (other tests may run the program
# at the same time).
program_pid() { pgrep -n -P "$(tmx display -p -t "$SESSION" '#{pane_pid}')" -f "^$BINARY\$" || true; }

# Everything the program writes from now on is appended to $WORK/output (raw bytes).
record_output() {
  : > "$WORK/output"
  tmx pipe-pane -O -t "$SESSION" "cat >> '$WORK/output'"
}

# Block glyphs in the pane: the picture, as the block presenter shows it.
blocks_in_pane() { pane | grep -c '[▘▝▖▗▚▞▛▜▙▟▀▄▌▐█]' || true; }

# With cubic.dat loaded: the cubic fit, then its plot, until the picture shows.
plot_cubic_fit() {
  keys C L 3 Enter N
  wait_for "Correlation coefficient"
  keys Escape G Enter
  wait_for "Would you like to use existing plot scales"
  keys Enter
  for _ in $(seq 1 100); do [ "$(blocks_in_pane)" -gt 10 ] && break; sleep 0.05; done
  [ "$(blocks_in_pane)" -gt 10 ] || fail "no picture"
}

bell_count() { tr -cd '\007' < "$WORK/output" | wc -c; }

# Waits up to 5 s until the recorded output holds at least n BELs.
wait_for_bells() {
  local n=$1
  for _ in $(seq 1 100); do
    [ "$(bell_count)" -ge "$n" ] && return 0
    sleep 0.05
  done
  fail "expected $n bells, got $(bell_count)"
}

# After the program ended: the terminal modes are exactly those it found (the window size
# aside, which a test may have changed).
check_modes_restored() {
  for _ in $(seq 1 100); do [ -s "$WORK/stty.after" ] && break; sleep 0.05; done
  local size='s/rows [0-9]*; columns [0-9]*;//'
  diff <(sed "$size" "$WORK/stty.before") <(sed "$size" "$WORK/stty.after") >&2 || fail "terminal modes differ after exit"
}

# Quorvel.CFG as the program writes it when there is none, kept as $WORK/default.cfg (made in
# a session of its own, which leaves SESSION for the next one to set).
write_default_configuration() {
  SESSION=default-configuration
  start_program
  wait_for "HIT RETURN FOR COMMAND MENU"
  keys Enter Q
  wait_for "EXITED:0"
  mv "$WORK/Quorvel.CFG" "$WORK/default.cfg"
}

# The default configuration (written first by write_default_configuration) with the axis
# types $1 (X) and $2 (Y), as the file $3.
configuration_with_axes() {
  sed "s/^Xatype         :=0/Xatype         :=$1/;s/^Yatype         :=0/Yatype         :=$2/" \
    "$WORK/default.cfg" > "$3"
}
