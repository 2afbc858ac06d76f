#!/usr/bin/env bash
# The command line on the built program, without a terminal (standard input /dev/null, output
# to files): help, version, exit codes, the PNG picture and the fit report.
set -euo pipefail
BINARY=$(readlink -f "$1")
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d /tmp/quorvel-cli-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
cp "$SOURCE/share/samples/cubic.dat" .

fail() { echo "FAIL: $*"; exit 1; }

# Runs the program with no terminal; sets status, and out and err to what it wrote.
run() {
  status=0
  "$BINARY" "$@" < /dev/null > out.txt 2> err.txt || status=$?
  out=$(cat out.txt)
  err=$(cat err.txt)
}

expect_status() { [ "$status" -eq "$1" ] || fail "$2: exit status $status, not $1 (stderr: $err)"; }
expect_one_error_line() {
  [ "$(wc -l < err.txt)" -eq 1 ] || fail "$1: not one line on stderr: $err"
  [ ! -s out.txt ] || fail "$1: something on stdout: $out"
}

# Width and height of a PNG, from its header.
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }

# How many pixels of a palette PNG (8 bits or less per pixel, as the program writes them) have
# the colour index given.
colour_pixels() {
  python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
chunks, at = {}, 8
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    chunks.setdefault(kind, b"")
    chunks[kind] += data[at + 8:at + 8 + length]
    at += 12 + length
width, height, depth, colour_type = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
assert colour_type == 3 and depth <= 8 and 8 % depth == 0
raw = zlib.decompress(chunks[b"IDAT"])
stride = (width * depth + 7) // 8
previous, count, wanted = bytearray(stride), 0, int(sys.argv[2])
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):  # filters with a one-byte left neighbour, as for depths of 8 or less
        left = line[i - 1] if i else 0
        up, corner = previous[i], previous[i - 1] if i else 0
        if kind == 1: line[i] = (line[i] + left) & 255
        elif kind == 2: line[i] = (line[i] + up) & 255
        elif kind == 3: line[i] = (line[i] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
    previous = line
    for x in range(width):
        bit = x * depth
        count += ((line[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)) == wanted
print(count)
PY
}
CYAN=3  # the fit's colour in a new configuration

run --help
expect_status 0 "--help"
printf '%s' "$out" | grep -q '^Usage: quorvel \[--png-dir DIR\] .*\[FILE\]$' || fail "--help: usage: $out"
[ -z "$err" ] || fail "--help wrote on stderr: $err"

run --version
expect_status 0 "--version"
[ "$out" = "Quorvel 2.51" ] || fail "--version: $out"

for wrong in "--bogus" "--order 3 cubic.dat" "--png" "--report cubic.dat" "a.dat b.dat" "--png x.png --scale 0 cubic.dat"; do
  # shellcheck disable=SC2086
  run $wrong
  expect_status 2 "$wrong"
  expect_one_error_line "$wrong"
done

run cubic.dat
expect_status 1 "no terminal"
expect_one_error_line "no terminal"
printf '%s' "$err" | grep -q "needs a terminal" || fail "no terminal: $err"

run --report --order 3 cubic.dat
expect_status 0 "--report"
[ -z "$err" ] || fail "--report wrote on stderr: $err"
printf '%s\n' "$out" | grep -qx ' A3 =  4.95714094184682E-0001  5.26668095422534E-0003' || fail "--report: A3: $out"
printf '%s\n' "$out" | grep -qx 'Correlation coefficient is 0.99991' || fail "--report: correlation: $out"
[ "$(printf '%s\n' "$out" | grep -c '^ *[0-9]* [ -][0-9]\.[0-9]*E')" -eq 15 ] || fail "--report: not 15 point lines: $out"

run --png fig.png --order 3 cubic.dat
expect_status 0 "--png"
[ "$(png_size fig.png)" = "640x480" ] || fail "--png: size $(png_size fig.png)"
[ "$(colour_pixels fig.png $CYAN)" -gt 200 ] || fail "--png: no fitted curve in the fit colour"
run --png points.png cubic.dat
expect_status 0 "--png without a fit"
[ "$(colour_pixels points.png $CYAN)" -eq 0 ] || fail "--png without a fit: pixels in the fit colour"
run --png big.png --order 3 --scale 3 cubic.dat
expect_status 0 "--png --scale 3"
[ "$(png_size big.png)" = "1920x1440" ] || fail "--scale 3: size $(png_size big.png)"

run --png none.png missing.dat
expect_status 1 "missing FILE"
expect_one_error_line "missing FILE"
printf '%s' "$err" | grep -q "missing.dat" || fail "missing FILE: $err"
[ ! -e none.png ] || fail "missing FILE: a PNG was written"

run --png /nonexistent/dir/fig.png cubic.dat
expect_status 1 "OUT cannot be written"
expect_one_error_line "OUT cannot be written"

# Nothing but the pictures: no configuration file was written.
[ "$(ls -A | sort | tr '\n' ' ')" = "big.png cubic.dat err.txt fig.png out.txt points.png " ] || fail "files: $(ls -A)"
# Column files as spreadsheets write them, and standard input, in a directory of their own.
mkdir sheets
cd sheets
# Runs the program with standard input from the file given first.
run_from() {
  local input=$1
  shift
  status=0
  "$BINARY" "$@" < "$input" > out.txt 2> err.txt || status=$?
  out=$(cat out.txt)
  err=$(cat err.txt)
}
expect_line() { printf '%s\n' "$out" | grep -qxF -- "$1" || fail "$2: no line '$1' in: $out"; }
printf 'x;y\r\n0,5;2,0\r\n1,5;4,0\r\n2,5;6,0\r\n' > euro.csv
run --report --order 1 euro.csv
expect_status 0 "European CSV"
expect_line ' A1 =  2.00000000000000E+0000  0.00000000000000E+0000' "European CSV"
run_from euro.csv --report --order 1 -
expect_status 0 "columns on standard input"
expect_line ' A0 =  1.00000000000000E+0000  0.00000000000000E+0000 Constant term' "columns on standard input"
run_from ../cubic.dat --report --order 3 -
expect_status 0 "a data file on standard input"
expect_line ' A3 =  4.95714094184682E-0001  5.26668095422534E-0003' "a data file on standard input"
printf '"id","x","note","y"\n7,1,"a, b",3\n8,2,"c",5\n9,3,,7\n' > wide.csv
run --report --order 1 --columns 2,4 wide.csv
expect_status 0 "--columns"
expect_line ' A1 =  2.00000000000000E+0000  0.00000000000000E+0000' "--columns"
printf 'x,y\n1,3\n2,NaN\n3,\n4,9\n5,11\n' > gaps.csv
run --report --order 1 gaps.csv
expect_status 0 "skipped rows"
[ "$err" = "quorvel: gaps.csv: 2 rows skipped (an empty cell, NaN or inf): lines 3, 4" ] || fail "skipped rows: $err"
{ echo 'x,y'; for i in $(seq 600); do echo "$i,$i"; done; } > many.csv
run --report --order 1 many.csv
expect_status 1 "600 rows"
expect_one_error_line "600 rows"
[ "$err" = "quorvel: many.csv: 600 rows; at most 512 points" ] || fail "600 rows: $err"
printf 'x,y\n1,"1,000"\n' > thousands.csv
run --png t.png thousands.csv
expect_status 1 "thousands separator"
expect_one_error_line "thousands separator"
printf '%s' "$err" | grep -q '^quorvel: thousands.csv: line 2: F(X) "1,000" holds a thousands separator' || fail "thousands: $err"
printf 'x,y\n1,2\n\033[2J\000\377\r\n' > binary.csv
run --report --order 1 binary.csv
expect_status 1 "a binary file"
expect_one_error_line "a binary file"
! LC_ALL=C grep -q '[^[:print:]]' err.txt || fail "a binary file: unprintable bytes on stderr: $err"
printf '%s' "$err" | grep -q 'line 3: not a text file' || fail "a binary file: $err"
run -
expect_status 2 "- on the terminal"
cd ..

echo PASS
