#!/usr/bin/env bash
# The plot screen in the real terminal (Unicode blocks, whose words are characters): equal
# values get the rounding rule's scale (three points at 5: 5.0 to 5.5), and the points a
# logarithmic axis cannot show are counted in one line above the plot.
source "$(dirname "$0")/tmux_helpers.sh" "$1"

write_default_configuration

# case: X axis type | Y axis type | points typed (X,F) | text the plot shows | text it must not show
while IFS='|' read -r xtype ytype points shows lacks; do
  configuration_with_axes "$xtype" "$ytype" "$WORK/Quorvel.CFG"
  SESSION="s$RANDOM"
  start_program
  wait_for "HIT RETURN FOR COMMAND MENU"
  keys Enter K Enter
  more=""
  for point in $points; do
    [ -z "$more" ] || keys y
    keys -l -- "${point%,*}"
    keys Enter
    keys -l -- "${point#*,}"
    keys Enter
    more=1
  done
  keys n
  wait_for "Total points entered"
  keys Enter G Enter
  wait_for "Would you like to use existing plot scales"
  keys Enter
  wait_for "$shows"
  [ -z "$lacks" ] || ! pane | grep -qF -- "$lacks" || fail "the plot shows '$lacks'"
  keys Escape Q
  wait_for "EXITED:0"
done <<'CASES'
0|0|5,5 5,5 5,5|5.5|7.0
0|0|5,5 5,5 5,5|5.0|3.5
0|0|4,10|15.0|9.0
1|0|-1,1 0,2 1,3 10,4|2 points not shown: zero or negative on a log axis|
0|1|1,0 2,5 3,50|1 point not shown: zero or negative on a log axis|
1|1|1,2 10,20 100,200|10.0|not shown
CASES
echo PASS
