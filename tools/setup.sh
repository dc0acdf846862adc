#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12. Safe to run again.
set -euo pipefail

packages=(
  cmake g++ make googletest
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  gfortran-mingw-w64-i686-posix  # i686-w64-mingw32-gfortran: the SDK's Fortran module and template
  wine wine32:i386 xvfb xauth imagemagick libosmesa6:i386
  libclang-rt-14-dev  # libFuzzer, ASan and UBSan runtimes of clang: the fuzz targets
  clang lld chromium python3
)

missing() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || return 0
  done
  return 1
}

if ! missing; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: packages are missing; run as root to install: ${packages[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -q
apt-get install -y -q --no-install-recommends "${packages[@]}"
