#!/usr/bin/env bash
# Figures side by side with gnuplot's cairo terminals: the same 512 points, a fit of order 5,
# the same titles and scale, as PDF, SVG and a 1600x1200 PNG. Whole processes, interleaved
# (Quorvel, gnuplot, Quorvel, ...), RUNS rounds; prints the median wall time and the file size
# of each. Reports figures, never fails on them.
#
#   bench/figures_vs_gnuplot.sh build/quorvel [RUNS]
set -euo pipefail
BINARY=$(readlink -f "${1:-build/quorvel}")
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${2:-15}
command -v gnuplot > /dev/null || { echo "gnuplot is not installed (Debian: gnuplot-nox)"; exit 0; }
WORK=$(mktemp -d /tmp/quorvel-figure-bench-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# 512 points of a damped wave with noise; the same file for both programs.
python3 - <<'PY'
import math, random
random.seed(7)
with open("points.csv", "w") as out:
    for i in range(512):
        x = i / 511 * 10
        out.write("%.6f,%.6f\n" % (x, 20 * math.exp(-x / 4) * math.sin(x) + 3 * x + random.gauss(0, 0.8)))
PY
# Quorvel's settings: its default colours, the titles.
"$BINARY" --report --order 5 points.csv > report.txt
sed -i 's/\r$//' report.txt
poly=$(awk -F'=' '/^ *A[0-9]+ *=/ { gsub(/ /, "", $1); gsub(/ /, "", $2); sub(/E/, "e", $2);
        k = substr($1, 2); printf "%s(%s)*x**%d", (NR > 1 ? "+" : ""), $2 + 0, k }' report.txt)
[ -n "$poly" ] || { echo "no coefficients in the fit report:"; cat report.txt; exit 1; }
cp "$SOURCE/tests/figure/Quorvel.CFG" .
sed -i -e 's/^PlotName       :=.*/PlotName       :=Damped response, 512 points/' \
    -e 's/^XaxisName      :=.*/XaxisName      :=Time t (s)/' -e 's/^YaxisName      :=.*/YaxisName      :=Signal F(t) (mV)/' Quorvel.CFG

gnuplot_script() {  # terminal, output
  cat <<GP
set terminal $1
set output '$2'
set title 'Damped response, 512 points'
set xlabel 'Time t (s)'
set ylabel 'Signal F(t) (mV)'
set datafile separator ','
set xrange [0:10]
set samples 1025
f(x) = $poly
plot 'points.csv' using 1:2 with points pointtype 12 title 'Data, 512 points', f(x) with lines title 'LSQ fit, order 5'
GP
}
gnuplot_script "pdfcairo size 5in,3.75in font 'DejaVu Sans,9'" g.pdf > g-pdf.gp
gnuplot_script "svg size 480,360 font 'DejaVu Sans,9'" g.svg > g-svg.gp
gnuplot_script "pngcairo size 1600,1200 font 'DejaVu Sans,24'" g.png > g-png.gp

now() { date +%s%N; }
# Milliseconds of one run of the command.
time_one() {
  local start end
  start=$(now)
  "$@" > /dev/null 2>&1
  end=$(now)
  echo $(((end - start) / 1000))
}
median_ms() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'; }

printf '%-6s %12s %12s %8s %12s %12s %8s\n' format "quorvel ms" "gnuplot ms" ratio "quorvel KB" "gnuplot KB" ratio
for format in pdf svg png; do
  size=()
  [ "$format" = png ] && size=(--size 1600x1200px)
  : > q.times
  : > g.times
  for _ in $(seq "$RUNS"); do
    time_one "$BINARY" --figure "q.$format" --order 5 "${size[@]}" points.csv >> q.times
    time_one gnuplot "g-$format.gp" >> g.times
  done
  q=$(median_ms < q.times)
  g=$(median_ms < g.times)
  qs=$(stat -c %s "q.$format")
  gs=$(stat -c %s "g.$format")
  awk -v f="$format" -v q="$q" -v g="$g" -v qs="$qs" -v gs="$gs" \
    'BEGIN { printf "%-6s %12.1f %12.1f %8.2f %12.1f %12.1f %8.2f\n", f, q, g, q / g, qs / 1024, gs / 1024, qs / gs }'
done
if [ -n "${KEEP_FIGURES:-}" ]; then cp q.* g.* "$KEEP_FIGURES"/; fi
