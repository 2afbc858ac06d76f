#!/usr/bin/env bash
# Figures from the built program, read back with the tools their users check them with:
# poppler (pdfinfo, pdffonts, pdftotext, pdftoppm), librsvg (rsvg-convert), xmllint and a PNG
# decoder; and the golden figures, rendered small, against the ones checked in.
set -euo pipefail
BINARY=$(readlink -f "$1")
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
PIXELS="$SOURCE/tests/cli/png_pixels.py"
GOLDEN="$SOURCE/tests/figure/golden"
WORK=$(mktemp -d /tmp/quorvel-figure-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
cp "$SOURCE/share/samples/cubic.dat" "$SOURCE/share/samples/decay.dat" .

fail() { echo "FAIL: $*"; exit 1; }

run() {
  status=0
  "$BINARY" "$@" < /dev/null > out.txt 2> err.txt || status=$?
  err=$(cat err.txt)
}
expect_status() { [ "$status" -eq "$1" ] || fail "$2: exit status $status, not $1 (stderr: $err)"; }
expect_one_line() {
  [ "$(wc -l < err.txt)" -eq 1 ] || fail "$1: not one line on stderr: $err"
  grep -q "$2" err.txt || fail "$1: stderr does not say '$2': $err"
}
# Nothing but the files named is left in the directory (no temporary beside them).
expect_only() {
  local left
  left=$(cd "$1" && ls -A | sort | tr '\n' ' ')
  [ "$left" = "$2" ] || fail "$1 holds '$left', not '$2'"
}
# The words of a PDF, one a line.
pdf_words() { pdftotext -raw "$1" - | tr -s ' \f' '\n\n' | sed '/^$/d'; }
svg_texts() { xmllint --xpath '//*[local-name()="text"]/text()' "$1" 2>/dev/null | tr -s ' ' '\n' | sed '/^$/d'; }

# Titles of every kind: a plot title, and the axis titles the configuration gives (the
# configuration's defaults otherwise).
cp "$SOURCE/tests/figure/Quorvel.CFG" .

# ---- PDF: the page as asked, fonts embedded and subset, every word text.
run --figure fit.pdf --order 3 cubic.dat
expect_status 0 "PDF figure"
pdfinfo fit.pdf | grep -Eq '^Page size: +360 x 270 pts' || fail "PDF page size: $(pdfinfo fit.pdf | grep 'Page size')"
pdffonts fit.pdf | awk 'NR > 2 { if ($(NF-4) != "yes" || $(NF-3) != "yes") bad = 1; n++ } END { exit bad || !n }' ||
  fail "PDF fonts not all embedded and subset: $(pdffonts fit.pdf)"
pdffonts fit.pdf | grep -q 'DejaVuSans' || fail "PDF font is not DejaVu Sans: $(pdffonts fit.pdf)"
words=$(pdf_words fit.pdf)
for word in A cubic through fifteen points Temperature "(K)" Response "F(T)" \
            -2.0 2.0 4.0 -30.0 -20.0 -10.0 10.0 \
            Data, "15" LSQ fit, order "3," "r"; do
  grep -qxF -- "$word" <<< "$words" || fail "PDF: '$word' is not text in the figure: $(tr '\n' ' ' <<< "$words")"
done
expect_only . "Quorvel.CFG cubic.dat decay.dat err.txt fit.pdf out.txt "

# The same words, in the same order, as <text> elements of the SVG; it is well-formed and renders.
run --figure FIT.SVG --order 3 cubic.dat
expect_status 0 "SVG figure"
xmllint --noout FIT.SVG || fail "SVG is not well-formed"
[ "$(svg_texts FIT.SVG | sort)" = "$(pdf_words fit.pdf | sort)" ] ||
  fail "SVG texts differ from the PDF's words: $(svg_texts FIT.SVG | tr '\n' ' ')"
grep -q 'width="360pt" height="270pt"' FIT.SVG || fail "SVG size: $(head -3 FIT.SVG)"
rsvg-convert -w 360 -h 270 -o svg.png FIT.SVG || fail "rsvg-convert cannot render the SVG"
read -r size corner colours _ <<< "$(python3 "$PIXELS" info svg.png)"
[ "$size" = 360x270 ] && [ "$corner" = ffffff ] && [ "$colours" -gt 16 ] || fail "SVG rendering: $size $corner $colours"

# ---- PNG: the pixels asked for, a white ground and anti-aliased colours.
run --figure fit.png --order 3 --size 1600x1200px cubic.dat
expect_status 0 "PNG figure"
read -r size corner colours _ <<< "$(python3 "$PIXELS" info fit.png)"
[ "$size" = 1600x1200 ] || fail "PNG size $size"
[ "$corner" = ffffff ] || fail "PNG ground $corner"
[ "$colours" -gt 16 ] || fail "PNG has $colours colours"
run --figure default.PNG cubic.dat
read -r size corner colours _ <<< "$(python3 "$PIXELS" info default.PNG)"
[ "$size" = 1500x1125 ] || fail "default PNG size $size"
run --figure screen.png --theme screen --size 2x1.5in cubic.dat
read -r size corner colours commonest <<< "$(python3 "$PIXELS" info screen.png)"
[ "$size" = 600x450 ] && [ "$commonest" = 000000 ] || fail "screen theme: $size, mostly $commonest"

# Sizes in every unit reach the page.
run --figure cm.pdf --size 12x9cm cubic.dat
pdfinfo cm.pdf | grep -Eq '^Page size: +340.157 x 255.118 pts' || fail "12x9cm: $(pdfinfo cm.pdf | grep 'Page size')"

# ---- A title in Unicode is the same text in the PDF.
title='ΔT of µm² ≥ ½π — 25°C, 3 €'
sed -i "s/^PlotName       :=.*/PlotName       :=$title/" Quorvel.CFG
run --figure title.pdf --no-key cubic.dat
expect_status 0 "Unicode title"
pdftotext -raw title.pdf - | grep -qF "$title" || fail "title: $(pdftotext -raw title.pdf - | head -3)"
# A title in Chinese is drawn in a font that has its glyphs, not as boxes.
sed -i "s/^PlotName       :=.*/PlotName       :=温度 ΔT/" Quorvel.CFG
run --figure cjk.pdf --no-key cubic.dat
expect_status 0 "CJK title"
pdftotext -raw cjk.pdf - | grep -qF "温度 ΔT" || fail "CJK title: $(pdftotext -raw cjk.pdf - | head -3)"
pdffonts cjk.pdf | grep -q 'WenQuanYi' || fail "no font with CJK glyphs embedded: $(pdffonts cjk.pdf)"
sed -i "s/^PlotName       :=.*/PlotName       :=$title/" Quorvel.CFG
pdf_words title.pdf | grep -qx LSQ && fail "--no-key still draws a key"
pdf_words title.pdf | grep -qx Data && fail "--no-key still draws a key"

# ---- Chosen ranges: labels within them only.
for i in $(seq 0 30); do echo "$((1995 + i)),$i"; done > years.csv
run --figure years.pdf --x-range 2000:2030 years.csv
expect_status 0 "x-range"
xlabels=$(pdf_words years.pdf | grep -E '^[0-9.]+k$' || true)
[ -n "$xlabels" ] || fail "no X labels in $(pdf_words years.pdf | tr '\n' ' ')"
for label in $xlabels; do
  value=$(sed 's/k$//' <<< "$label")
  awk -v v="$value" 'BEGIN { exit !(v >= 2.0 && v <= 2.03) }' || fail "X label $label outside 2000..2030"
done
run --figure logs.pdf --log-y --y-range 1:1000 decay.dat
expect_status 0 "log-y with a range"
run --png years.png --x-range 2010: years.csv
expect_status 0 "--png with a range"

# ---- Errors: one line each; nothing left behind.
run --figure fig.jpg cubic.dat
expect_status 2 "unknown extension"
expect_one_line "unknown extension" "pdf, .svg or .png"
run --figure fig.pdf --size 0x3in cubic.dat
expect_status 2 "zero size"
expect_one_line "zero size" "larger than 0"
run --figure fig.pdf --size 5x3 cubic.dat
expect_status 2 "size without unit"
run --figure fig.png --size 30000x10px cubic.dat
expect_status 2 "size too large"
mkdir out
run --figure out/missing/fig.pdf cubic.dat
expect_status 1 "missing directory"
expect_one_line "missing directory" "out/missing/fig.pdf"
if [ "$(id -u)" -ne 0 ]; then
  chmod a-w out
  run --figure out/fig.svg cubic.dat
  chmod u+w out
  expect_status 1 "directory without write permission"
  expect_one_line "directory without write permission" "out/fig.svg"
fi
expect_only out ""
run --figure /dev/full/fig.pdf cubic.dat
expect_status 1 "not a directory"
printf '1,1\n1e308,2\n-1e308,3\n' > huge.csv
run --figure huge.pdf huge.csv
expect_status 1 "data too large to plot"
expect_one_line "data too large to plot" "huge.csv: ERROR: The X variable is too large to plot"
[ ! -e huge.pdf ] || fail "a figure of data too large to plot"

# --figure-dir wants a directory it may write in, before any terminal is asked for.
run --figure-dir no-such-dir --figure-format svg
expect_status 1 "--figure-dir without its directory"
expect_one_line "--figure-dir without its directory" "no-such-dir is not a directory this program may write in"

# ---- Golden figures, rendered small, against those checked in (tools differ a little: the
# mean difference per channel stays small).
if [ -n "${QUORVEL_WRITE_GOLDEN:-}" ]; then mkdir -p "$GOLDEN"; fi
check_golden() {
  local name=$1
  shift
  run --figure "$name.pdf" "$@"
  expect_status 0 "golden $name"
  pdftoppm -r 72 -png -singlefile "$name.pdf" "$name"
  if [ -n "${QUORVEL_WRITE_GOLDEN:-}" ]; then cp "$name.png" "$GOLDEN/$name.png"; fi
  python3 "$PIXELS" compare "$name.png" "$GOLDEN/$name.png" 2.0 > compare.txt ||
    fail "golden $name: $(cat compare.txt) (render with QUORVEL_WRITE_GOLDEN=1 and look at it)"
}
sed -i "s/^PlotName       :=.*/PlotName       :=A cubic through fifteen points/" Quorvel.CFG
check_golden cubic-fit --order 3 cubic.dat
sed -i -e "s/^Yatype         :=0/Yatype         :=1/" -e "s/^PlotName       :=.*/PlotName       :=Decay of a sample/" \
    -e "s/^XaxisName      :=.*/XaxisName      :=Time t (h)/" -e "s/^YaxisName      :=.*/YaxisName      :=Activity A (counts\/s)/" Quorvel.CFG
check_golden decay-log decay.dat
echo "figure tests passed"
