#!/usr/bin/env bash
# The decay sample plotted by the real program in tmux (blocks) with linear, log-Y and log-log
# axes: at 80x25 every tick label stands apart from the next word in its row, and the labels
# read as at 160x50 (the same numbers in the same order), less at most the label where the
# axes meet, which gives way first.
source "$(dirname "$0")/tmux_helpers.sh" "$1"
SAMPLE=$(readlink -f "$(dirname "$0")/../../share/samples/decay.dat")
LABELS=$(readlink -f "$(dirname "$0")/pane_labels.py")

# The configuration the program writes by default, but for the two axis types.
write_default_configuration

# In characters, not bytes: the block glyphs take three bytes each.
widest_row() { python3 -c 'import sys; print(max((len(l.rstrip()) for l in sys.stdin.read().splitlines()), default=0))' <<<"$1"; }

# Waits up to 5 s for the picture at a pane width (the widest row at most, or more than, 80
# columns), then saves the pane once two looks in a row agree: tmux has drawn all of it.
save_picture() {
  local file=$1 wide=$2 previous="" now=""
  for _ in $(seq 1 100); do
    now=$(pane)
    if [ "$now" = "$previous" ] && [ "$(blocks_in_pane)" -gt 10 ] && grep -qF "Independent Variable X" <<<"$now"; then
      if { [ "$wide" = wide ] && [ "$(widest_row "$now")" -gt 80 ]; } || { [ "$wide" = narrow ] && [ "$(widest_row "$now")" -le 80 ]; }; then
        echo "$now" > "$file"
        return 0
      fi
    fi
    previous=$now
    sleep 0.05
  done
  fail "no steady $wide picture"
}

# One run of the program in a directory and a session of its own (kept to the end: the last
# session ended would end the tmux server): load, plot, both sizes compared, Quit.
check_labels() {
  local name=$1 xatype=$2 yatype=$3
  SESSION=$name
  mkdir "$WORK/$name"
  cp "$SAMPLE" "$WORK/$name/decay.dat"
  configuration_with_axes "$xatype" "$yatype" "$WORK/$name/Quorvel.CFG"
  tmx -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 \
    "cd '$WORK/$name' && '$BINARY'; echo EXITED:\$?; sleep 600"
  wait_for "HIT RETURN FOR COMMAND MENU"
  keys Enter F decay Enter n
  wait_for "Reading data from : decay.dat"
  keys Enter G Enter
  wait_for "Would you like to use existing plot scales"
  record_output
  keys Enter
  wait_for_bells 2  # the plot is complete
  save_picture "$WORK/$name/small" narrow
  tmx resize-window -t "$SESSION" -x 160 -y 50
  save_picture "$WORK/$name/large" wide
  local result
  result=$(python3 "$LABELS" "$WORK/$name/small" "$WORK/$name/large" 2>&1) || {
    echo "---- 80x25 ----" >&2
    cat "$WORK/$name/small" >&2
    fail "$name: $result"
  }
  echo "$name: $result"
  keys Escape
  wait_for "Press the first letter of a command"
  keys Q
  wait_for "EXITED:0"
}

check_labels linear 0 0
check_labels log-Y 0 1
check_labels log-log 1 1
echo PASS
