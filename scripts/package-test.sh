#!/usr/bin/env bash
# Tries the package as a user of a fresh Debian 12 gets it: debootstrap makes a minimal
# bookworm root, apt installs the package there with what it depends on, the program answers
# --version and writes a fit report of a sample, and purging the package (and the libraries
# that came for it) leaves no file behind. Needs root and the Debian archive.
#   package-test.sh PACKAGE.deb [ROOT_DIR]
set -euo pipefail
package=$(readlink -f "$1")
root=${2:-$(dirname "$0")/../build-chroot}
fail() { echo "package-test: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "debootstrap and chroot need root"
[ -f "$package" ] || fail "no package at $1"

# The mirror this machine's apt uses, so the root comes from the same archive.
mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p; s/^deb \(http[^ ]*debian\) bookworm .*/\1/p' \
  /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null | head -n 1 || true)
mirror=${mirror:-http://deb.debian.org/debian}

started=$(date +%s)
rm -rf "$root"
mkdir -p "$root"
root=$(readlink -f "$root")
debootstrap --variant=minbase bookworm "$root" "$mirror" > "$root.debootstrap.log" 2>&1 ||
  fail "debootstrap failed (log: $root.debootstrap.log)"
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp \
     -o -path ./var/lib/apt -o -path ./var/cache -o -path ./var/lib/dpkg -o -path ./var/log \
     -o -path ./etc/ld.so.cache \) -prune -o -print | sort)
}
in_root apt-get update -qq > /dev/null
snapshot > "$root.before"

cp "$package" "$root/tmp/"
DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -qq "/tmp/$(basename "$package")" > "$root.apt.log" 2>&1 ||
  fail "apt could not install the package (log: $root.apt.log)"
version=$(in_root quorvel --version) || fail "quorvel --version failed"
echo "package-test: $version"
report=$(in_root sh -c 'cd /tmp && quorvel --report --order 3 /usr/share/quorvel/samples/cubic.dat') ||
  fail "quorvel --report failed"
printf '%s\n' "$report" | grep -q . || fail "quorvel --report wrote nothing"
in_root dpkg -L quorvel > "$root.files"

DEBIAN_FRONTEND=noninteractive in_root apt-get purge -y -qq --autoremove quorvel >> "$root.apt.log" 2>&1 ||
  fail "apt could not remove the package (log: $root.apt.log)"
rm -f "$root/tmp/$(basename "$package")"
while IFS= read -r file; do
  [ -d "$root$file" ] || [ ! -e "$root$file" ] || fail "$file is left after the purge"
done < "$root.files"
snapshot > "$root.after"
if ! diff -u "$root.before" "$root.after" > "$root.diff"; then
  fail "the purge left files behind: $(grep '^[+-]\.' "$root.diff" | head -n 5 | tr '\n' ' ')"
fi
rm -rf "$root" "$root".*
echo "package-test: installed, ran and purged cleanly in $(( $(date +%s) - started )) s"
