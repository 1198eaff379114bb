#!/usr/bin/env bash
# Builds Keepwrite and kwarc for 32-bit Windows, installs them into a
# per-user folder that survives clean builds (the default archive folder lives
# beside the executable), and starts Keepwrite there under Wine on this display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
jobs=$(bash "$top/scripts/jobs.sh")

build="$top/build/app-i686"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686-mingw.cmake" -DKW_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target Keepwrite kwarc kw_help

home="${KEEPWRITE_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/keepwrite}"
mkdir -p "$home/program"
install -m 0755 "$build/src/ui/Keepwrite.exe" "$home/program/Keepwrite.exe"
# Versions can also be recovered from a terminal: wine kwarc.exe list ...
install -m 0755 "$build/src/tools/kwarc.exe" "$home/program/kwarc.exe"
# The help travels with the program: the compiled file where there is one, and the pages.
rm -rf "$home/program/help"
cp -r "$build/src/ui/help" "$home/program/help"
[ -f "$build/src/ui/Keepwrt.chm" ] && cp "$build/src/ui/Keepwrt.chm" "$home/program/"
export KW_WINEPREFIX="$home/wineprefix"
# Opening and printing a kept version needs a program for its type.
bash "$top/scripts/wine-associate.sh"
exec "$top/scripts/wine-run.sh" "$home/program/Keepwrite.exe"
