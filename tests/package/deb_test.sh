#!/usr/bin/env bash
# The Debian package from this build: its fields and files, and the unpacked program runs.
# The man page reads cleanly.
set -euo pipefail
BUILD=$(readlink -f "$1")
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d /tmp/quorvel-deb-test-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

package=$("$SOURCE/scripts/build-deb.sh" "$BUILD" "$WORK")
[ "$(basename "$package")" = "quorvel_2.51_$(dpkg --print-architecture).deb" ] || fail "package name: $package"
[ "$(dpkg-deb -f "$package" Package)" = quorvel ] || fail "Package field"
[ "$(dpkg-deb -f "$package" Version)" = 2.51 ] || fail "Version field"
depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 libncursesw6 libpng16-16 zlib1g libstdc++6; do
  printf '%s' "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done

dpkg-deb -c "$package" | awk '{print $6}' > "$WORK/contents"
for file in ./usr/bin/quorvel ./usr/share/quorvel/QUORVEL.HLP ./usr/share/quorvel/samples/cubic.dat \
            ./usr/share/man/man1/quorvel.1.gz ./usr/share/doc/quorvel/copyright \
            ./usr/share/doc/quorvel/LICENSE ./usr/share/doc/quorvel/README.md; do
  grep -qx "$file" "$WORK/contents" || fail "missing $file"
done
for licence in "$SOURCE"/share/licenses/*; do
  grep -qx "./usr/share/doc/quorvel/$(basename "$licence")" "$WORK/contents" || fail "missing the licence $(basename "$licence")"
done
# Nothing of the tests or the build tree goes in.
! grep -qE '_test|bench|CMake' "$WORK/contents" || fail "build files in the package: $(grep -E '_test|bench|CMake' "$WORK/contents")"

dpkg-deb -x "$package" "$WORK/unpacked"
program="$WORK/unpacked/usr/bin/quorvel"
! readelf -S "$program" | grep -q '\.symtab' || fail "the program is not stripped"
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
