#!/usr/bin/env bash
# Large plot prints from the real program into a spool file (QUORVEL_LPT1 names it, so that
# no printer device is tried): a print ended by SIGTERM, Ctrl-C or kill -9 leaves the spool
# as it was, a killed print's leftover goes at the next print, and two sessions printing at
# once both land whole, one after the other.
source "$(dirname "$0")/tmux_helpers.sh" "$1"
cp "$(dirname "$0")/../../share/samples/cubic.dat" "$WORK/cubic.dat"
export QUORVEL_LPT1=LPT1.PRN

# The LaserJet at 300 dpi and Hm = Vm = 50: 24000 rows of 4008 bytes and 17 more.
JOB_SIZE=96192017
EARLIER=$'earlier job\f'
printf '%s' "$EARLIER" > "$WORK/LPT1.PRN"

job_files() { find "$WORK" -maxdepth 1 -name '.LPT1.PRN.quorvel-job-*.tmp' | wc -l; }
spool_size() { stat -c %s "$WORK/LPT1.PRN"; }
spool_unchanged() { [ "$(cat "$WORK/LPT1.PRN")" = "$EARLIER" ] || fail "$1: the spool changed ($(spool_size) bytes)"; }

# A session in tmux session $1 with cubic.dat loaded and the large print set up, the
# print switch on, at the plot scales question.
start_session() {
  SESSION=$1
  start_program
  wait_for "HIT RETURN FOR COMMAND MENU"
  keys Enter F cubic Enter n
  keys G C 3 Enter 1 Enter 3 Enter 50 Enter 50 Enter 0 Enter 0 Enter 0 Enter P
  wait_for "PRINTER graph generated after display"
  keys Enter
  wait_for "existing plot scales"
}

# The program of the session started last.
newest_program() {
  local pid
  pid=$(program_pid)
  [ -n "$pid" ] || fail "program process not found"
  echo "$pid"
}

# Waits until a print job file has grown past 8 MB: the print is under way.
wait_for_print_under_way() {
  for _ in $(seq 1 400); do
    local file
    file=$(find "$WORK" -maxdepth 1 -name '.LPT1.PRN.quorvel-job-*.tmp' -size +8M | head -1)
    [ -n "$file" ] && return 0
    sleep 0.025
  done
  fail "no print under way"
}

wait_for_spool_size() {
  for _ in $(seq 1 800); do
    [ "$(spool_size)" -ge "$1" ] && [ "$(job_files)" = 0 ] && return 0
    sleep 0.025
  done
  fail "spool of $(spool_size) bytes, $(job_files) job files; want $1 bytes and none"
}

# The job at offset $1 of the spool is the whole LaserJet print.
check_whole_job_at() {
  local start end
  start=$(od -An -c -j "$1" -N 12 "$WORK/LPT1.PRN" | tr -s ' ')
  [ "$start" = " 033 * t 3 0 0 R 033 * r 0 A" ] || fail "no job start at $1: $start"
  end=$(od -An -c -j $(($1 + JOB_SIZE - 5)) -N 5 "$WORK/LPT1.PRN" | tr -s ' ')
  [ "$end" = ' 033 * r B \f' ] || fail "the job at $1 does not end whole: $end"
}

# SIGTERM in the middle of the print: the program ends through its exit handler, the job
# file goes with it and the spool is as it was.
start_session term
keys Enter
wait_for_print_under_way
kill -TERM "$(newest_program)"
wait_for "EXITED:"
spool_unchanged SIGTERM
[ "$(job_files)" = 0 ] || fail "SIGTERM left a job file"

# Ctrl-C, the PC's Ctrl-Break, in the middle of the print: the same.
start_session break
keys Enter
wait_for_print_under_way
keys C-c
wait_for "EXITED:"
spool_unchanged Ctrl-C
[ "$(job_files)" = 0 ] || fail "Ctrl-C left a job file"

# kill -9: nothing of the job reaches the spool; its file stays until the next print.
start_session killed
keys Enter
wait_for_print_under_way
kill -KILL "$(newest_program)"
wait_for "EXITED:137"
spool_unchanged "kill -9"
[ "$(job_files)" = 1 ] || fail "kill -9: $(job_files) job files, want the one left behind"

# Two sessions print at once: the killed job's leftover goes, and both jobs land whole,
# one after the other.
start_session first
start_session second
tmx send-keys -t first Enter
tmx send-keys -t second Enter
wait_for_spool_size $((${#EARLIER} + 2 * JOB_SIZE))
[ "$(spool_size)" = $((${#EARLIER} + 2 * JOB_SIZE)) ] || fail "spool of $(spool_size) bytes"
cmp -n ${#EARLIER} "$WORK/LPT1.PRN" <(printf '%s' "$EARLIER") || fail "the earlier job is gone"
check_whole_job_at ${#EARLIER}
check_whole_job_at $((${#EARLIER} + JOB_SIZE))
cmp -n "$JOB_SIZE" -i ${#EARLIER}:$((${#EARLIER} + JOB_SIZE)) "$WORK/LPT1.PRN" "$WORK/LPT1.PRN" >/dev/null ||
  fail "the two jobs differ"
for s in first second; do
  SESSION=$s
  ! pane | grep -qF "ERROR" || fail "session $s reports an error"
  keys Enter Q
  wait_for "EXITED:0"
done
echo PASS
