#!/usr/bin/env bash
# --png and --figure with logarithmic axes in Quorvel.CFG: the points an axis cannot show
# (zero, negative) are counted on standard error in one line, and the picture is still written;
# nothing is said when every point is shown.
set -euo pipefail
BINARY=$(readlink -f "$1")
WORK=$(mktemp -d /tmp/quorvel-cli-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

fail() { echo "FAIL: $*"; exit 1; }

# Quorvel.CFG with the axis types $1 (X) and $2 (Y), everything else at its default.
configuration() {
  local line
  while IFS= read -r line; do printf '%s\r\n' "$line"; done <<CFG
;This is the Quorvel Configuration File
;
;When editing this file make sure there are no blanks between
;the = marker and PlotName,XaxisName, or YaxisName
;
Marker         :=2
ColorTitle     :=14
ColorAxis      :=15
ColorPoint     :=4
ColorGrid      :=1
GridLineType   :=1
ColorAverage1  :=2
ColorAverage2  :=3
ColorBackground:=0
ColorBorder    :=1
ColorBand      :=5
ColorFit       :=3
BandStyle1     :=1
BandStyle2     :=3
Xatype         :=$1
Yatype         :=$2
PlotName       :=
XaxisName      :=Independent Variable X
YaxisName      :=Dependent Variable F(X)
drv :=6
prt :=0
res :=1
xm  :=1.0000
ym  :=1.0000
rv  :=0
dr  :=0
ff  :=0
port num  :=1
baud rate :=9600
parity    :=N
stop bits :=1
word lngth:=8
CFG
}

# case: X type | Y type | points (x,y;x,y...) | what standard error says (empty: nothing)
while IFS='|' read -r xtype ytype points said; do
  configuration "$xtype" "$ytype" > Quorvel.CFG
  printf 'x,y\n%s\n' "${points//;/$'\n'}" > points.csv
  for picture in --png:plot.png --figure:plot.svg; do
    rm -f "${picture#*:}"
    status=0
    "$BINARY" "${picture%:*}" "${picture#*:}" points.csv < /dev/null > out.txt 2> err.txt || status=$?
    [ "$status" -eq 0 ] || fail "$picture $points: exit status $status ($(cat err.txt))"
    [ -s "${picture#*:}" ] || fail "$picture $points: no picture"
    [ "$(cat err.txt)" = "$said" ] || fail "$picture $xtype/$ytype $points: stderr '$(cat err.txt)', not '$said'"
  done
done <<'CASES'
1|0|-1,1;0,2;1,3;10,4|quorvel: points.csv: 2 points not shown: zero or negative on a log axis
0|1|1,0;2,5;3,50|quorvel: points.csv: 1 point not shown: zero or negative on a log axis
1|1|0,0;1,-1;-3,4;2,5|quorvel: points.csv: 3 points not shown: zero or negative on a log axis
1|1|1,2;10,20;100,200|
0|0|-1,-2;0,0;3,4|
1|0|-3,1;-1,2|
CASES
echo PASS
