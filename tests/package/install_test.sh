#!/usr/bin/env bash
# make install puts the program, manual, samples, man page and documents under PREFIX, the
# installed program finds its manual, and the uninstall script takes every file out again,
# leaving a file of the user's in the same tree alone.
set -euo pipefail
BUILD=$(readlink -f "$1")
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d /tmp/quorvel-install-test-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$WORK/prefix"
mkdir -p "$prefix/bin" "$prefix/share/doc"
echo mine > "$prefix/bin/users-own-tool"
cmake --install "$BUILD" --prefix "$prefix" > /dev/null
for file in bin/quorvel share/quorvel/QUORVEL.HLP share/quorvel/samples/cubic.dat \
            share/man/man1/quorvel.1 share/doc/quorvel/README.md; do
  [ -f "$prefix/$file" ] || fail "make install left out $file"
done
"$prefix/bin/quorvel" --version > /dev/null || fail "the installed program does not run"

"$SOURCE/scripts/uninstall.sh" "$BUILD" "$prefix" > /dev/null
left=$(cd "$prefix" && find . -type f -o -type l | sort)
[ "$left" = "./bin/users-own-tool" ] || fail "after uninstall: $left"
[ ! -e "$prefix/share/quorvel" ] && [ ! -e "$prefix/share/doc/quorvel" ] || fail "the program's directories stayed"

# With DESTDIR, as a staged installation is removed.
DESTDIR="$WORK/stage" cmake --install "$BUILD" --prefix /opt/quorvel > /dev/null
"$SOURCE/scripts/uninstall.sh" "$BUILD" /opt/quorvel "$WORK/stage" > /dev/null
[ -z "$(find "$WORK/stage" -type f)" ] || fail "DESTDIR uninstall left: $(find "$WORK/stage" -type f)"
echo PASS
