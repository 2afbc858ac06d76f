#!/usr/bin/env bash
# Installs the Debian packages that are missing for one purpose:
#   run      building and running the program (make run, make install)
#   package  that, and building its Debian package (make deb)
#   chroot   that, and trying the package in a fresh Debian root (make package-test)
#   test     all of that, and every test and benchmark (make test)
# Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

mode=${1:-test}

run_packages=(
  cmake ninja-build g++ make pkg-config
  libncurses-dev zlib1g-dev libpng-dev libcairo2-dev libpango1.0-dev fonts-dejavu-core fonts-dejavu-extra
  fonts-wqy-microhei
  console-setup-linux
)
package_packages=(
  dpkg-dev debhelper git libcairo2-dev libpango1.0-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev poppler-utils librsvg2-bin gnuplot-nox
  tmux procps python3 man-db groff-base strace
  xvfb xauth x11-utils xfonts-base xterm kitty konsole mlterm foot weston cage imagemagick xdotool
  libgl1-mesa-dri fonts-dejavu-core cups
  ncurses-term kitty-terminfo foot-terminfo
  lintian
  locales
)

case "$mode" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  chroot) packages=("${run_packages[@]}" "${package_packages[@]}" debootstrap) ;;
  *)
    echo "usage: $0 run|package|test|chroot" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt_get=(apt-get)
elif command -v sudo >/dev/null 2>&1; then
  apt_get=(sudo apt-get)
else
  echo "These Debian packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# Another install running beside this one (a second build) holds dpkg's lock: wait for it.
lock_wait=(-o DPkg::Lock::Timeout=600)
"${apt_get[@]}" "${lock_wait[@]}" update -qq
"${apt_get[@]}" "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
