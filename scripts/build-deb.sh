#!/usr/bin/env bash
# Builds the Debian package quorvel_VERSION_ARCH.deb with debhelper (debian/) from a copy of the
# source tree, so the tree itself gets no build directory and its parent no build products.
#   build-deb.sh [OUTPUT_DIR [WORK_DIR]]    prints the package's path
# WORK_DIR (default: a new temporary directory, removed at the end) is where the copy is built.
set -euo pipefail
umask 022

source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "${1:-.}"
output=$(readlink -f "${1:-.}")
if [ -n "${2:-}" ]; then
  mkdir -p "$2"
  work=$(readlink -f "$2")
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-deb-XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
tree="$work/quorvel"
rm -rf "$tree"
mkdir -p "$tree"

# The files of the tree as git knows them (tracked, and new ones not ignored); a tree that is
# not a git checkout is copied without its build directories.
copy_tree() {
  if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
      tar --null -T - -cf -) | tar -C "$tree" -xf -
  else
    (cd "$source" && tar --exclude='./build*' --exclude='./run' --exclude='./obj-*' -cf - .) |
      tar -C "$tree" -xf -
  fi
}
copy_tree

export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc 2>/dev/null || echo 2)}"
log="$work/dpkg-buildpackage.log"
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b) >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "build-deb.sh: dpkg-buildpackage failed (log: $log)" >&2
  exit 1
fi

version=$(cd "$tree" && dpkg-parsechangelog -S Version)
package="quorvel_${version}_$(dpkg --print-architecture).deb"
mv "$work/$package" "$output/$package"
echo "$output/$package"
