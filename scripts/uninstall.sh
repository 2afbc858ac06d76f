#!/usr/bin/env bash
# Removes what `cmake --install BUILD_DIR --prefix PREFIX` (make install) puts in, and nothing
# else: the list of files comes from installing the same build into a scratch directory. The
# program's own directories go when they are left empty; the shared ones (bin, share/man...) stay.
#   uninstall.sh BUILD_DIR PREFIX [DESTDIR]
set -euo pipefail
build=$1
prefix=$2
destdir=${3:-}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-uninstall-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

DESTDIR="$scratch" cmake --install "$build" --prefix "$prefix" > /dev/null
removed=0
while IFS= read -r -d '' staged; do
  installed="$destdir${staged#"$scratch"}"
  if [ -f "$installed" ] || [ -L "$installed" ]; then
    rm -f "$installed"
    removed=$((removed + 1))
  fi
done < <(find "$scratch" \( -type f -o -type l \) -print0)
for own in share/quorvel/samples share/quorvel share/doc/quorvel; do
  rmdir "$destdir$prefix/$own" 2>/dev/null || true
done
echo "Removed $removed files from $destdir$prefix"
