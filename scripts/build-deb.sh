#!/usr/bin/env bash
# Builds the Debian package quorvel_VERSION_ARCH.deb from the installation of a configured and
# built tree: the program (stripped), its manual and samples, the man page and the licences,
# under /usr. The version is the program's own; Depends comes from the libraries it links.
#   build-deb.sh BUILD_DIR [OUTPUT_DIR]    prints the package's path
set -euo pipefail
umask 022

build=$(readlink -f "$1")
output=$(readlink -f "${2:-.}")
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/quorvel-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
root="$work/root"

DESTDIR="$root" cmake --install "$build" --prefix /usr --strip > /dev/null
chmod 755 "$root"
gzip -9n "$root/usr/share/man/man1/quorvel.1"
cp "$source/LICENSE" "$root/usr/share/doc/quorvel/copyright"

version=$("$root/usr/bin/quorvel" --version | sed -n 's/^Quorvel //p')
[ -n "$version" ] || { echo "build-deb.sh: the program did not name its version" >&2; exit 1; }
architecture=$(dpkg --print-architecture)

# dpkg-shlibdeps wants a source package around the binary it looks at.
mkdir -p "$work/source/debian"
printf 'Source: quorvel\n\nPackage: quorvel\nArchitecture: any\n' > "$work/source/debian/control"
depends=$(cd "$work/source" && dpkg-shlibdeps -O "$root/usr/bin/quorvel" 2> /dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "build-deb.sh: dpkg-shlibdeps found no libraries" >&2; exit 1; }

mkdir "$root/DEBIAN"
cat > "$root/DEBIAN/control" <<CONTROL
Package: quorvel
Version: $version
Architecture: $architecture
Maintainer: The Quorvel founders <quorvel@localhost>
Installed-Size: $(du -sk "$root/usr" | cut -f1)
Depends: $depends
Section: science
Priority: optional
Description: analyse and plot measured point pairs in a terminal
 Quorvel analyses and plots a table of up to 512 measured points (X, F(X))
 on an 80x25 text screen, one key per command: keyboard or file entry,
 editing, statistics, least-squares polynomial fits of order 1 to 11,
 interpolation, smoothing, moving averages, plots on linear or logarithmic
 axes, and printing to Epson and HP printers. Plots can also be written as
 PNG pictures and fit reports to standard output, without a terminal.
CONTROL

package="$output/quorvel_${version}_${architecture}.deb"
dpkg-deb --root-owner-group --build "$root" "$package" > /dev/null
echo "$package"
