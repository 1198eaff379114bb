#!/usr/bin/env bash
# Installs what building, running and testing Keepwrite needs on Debian.
# Idempotent: does nothing when everything is present.
set -euo pipefail

PKGS=(cmake ninja-build g++ googletest libgtest-dev libgmock-dev libbenchmark-dev
      mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
      wine wine32:i386 wine64 fonts-wine xvfb xauth x11-utils imagemagick xdelta3 procps
      cups cups-bsd cups-client printer-driver-cups-pdf poppler-utils libcups2:i386 fp-utils libdtl-dev)

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
