#!/usr/bin/env bash
# The Debian package as debhelper makes it: two builds from copies of the tree in different
# directories are the same bytes, lintian finds no error and no warning, its fields and files
# are right, and the unpacked program runs. The man page reads cleanly.
set -euo pipefail
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d /tmp/quorvel-deb-test-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Both builds at once, each in a directory of another length.
"$SOURCE/scripts/build-deb.sh" "$WORK/out-a" "$WORK/a" > "$WORK/a.path" 2> "$WORK/a.err" &
first=$!
"$SOURCE/scripts/build-deb.sh" "$WORK/out-b" "$WORK/elsewhere/b/deeper" > "$WORK/b.path" 2> "$WORK/b.err" &
second=$!
wait "$first" || fail "the first build: $(cat "$WORK/a.err")"
wait "$second" || fail "the second build: $(cat "$WORK/b.err")"
package=$(cat "$WORK/a.path")
cmp "$package" "$(cat "$WORK/b.path")" || fail "two builds of the same tree differ"
! grep -qa "$WORK" "$package" || fail "the package holds the build directory's path"

[ "$(basename "$package")" = "quorvel_2.51_$(dpkg --print-architecture).deb" ] || fail "package name: $package"
[ "$(dpkg-deb -f "$package" Package)" = quorvel ] || fail "Package field"
[ "$(dpkg-deb -f "$package" Version)" = 2.51 ] || fail "Version field"
depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 libncursesw6 libpng16-16 zlib1g libstdc++6; do
  printf '%s' "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done

# No error and no warning; the informational tags are named in the closing notes.
lintian --allow-root --pedantic "$package" > "$WORK/lintian" 2>&1 || true
! grep -E '^[EW]: ' "$WORK/lintian" || fail "lintian: $(grep -E '^[EW]: ' "$WORK/lintian" | head -5)"

dpkg-deb -c "$package" | awk '{print $6}' > "$WORK/contents"
for file in ./usr/bin/quorvel ./usr/share/quorvel/QUORVEL.HLP ./usr/share/quorvel/samples/cubic.dat \
            ./usr/share/man/man1/quorvel.1.gz ./usr/share/doc/quorvel/copyright \
            ./usr/share/doc/quorvel/changelog.gz ./usr/share/doc/quorvel/README.md.gz; do
  grep -qx "$file" "$WORK/contents" || fail "missing $file"
done
# Nothing of the tests or the build tree goes in.
! grep -qE '_test|bench|CMake' "$WORK/contents" || fail "build files in the package: $(grep -E '_test|bench|CMake' "$WORK/contents")"

dpkg-deb -x "$package" "$WORK/unpacked"
program="$WORK/unpacked/usr/bin/quorvel"
! readelf -S "$program" | grep -q '\.symtab' || fail "the program is not stripped"
readelf -d "$program" | grep -q 'BIND_NOW' || fail "the program is not linked with -z now"
readelf -d "$program" | grep -q 'PIE' || fail "the program is not position-independent"
grep -q 'License: console-setup-fonts' "$WORK/unpacked/usr/share/doc/quorvel/copyright" ||
  fail "copyright lacks the fonts' licence"
[ "$("$program" --version)" = "Quorvel 2.51" ] || fail "--version: $("$program" --version)"
mkdir "$WORK/run" && cd "$WORK/run"
"$program" --png fig.png --order 3 "$WORK/unpacked/usr/share/quorvel/samples/cubic.dat" < /dev/null || fail "--png"
python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); sys.exit(d[:8]!=b"\x89PNG\r\n\x1a\n" or struct.unpack(">II",d[16:24])!=(640,480))' fig.png \
  || fail "--png did not write a 640x480 PNG"

# man -l reads the page without a warning.
warnings=$(MANWIDTH=80 man -l "$WORK/unpacked/usr/share/man/man1/quorvel.1.gz" 2>&1 > "$WORK/page")
[ -z "$warnings" ] || fail "man -l warns: $warnings"
grep -q "EXIT STATUS" "$WORK/page" && grep -q "QUORVEL_LPT1" "$WORK/page" || fail "the man page lacks its sections"
warnings=$(groff -man -ww -z "$SOURCE/share/man/quorvel.1" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
echo PASS
