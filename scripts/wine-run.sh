#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix inside the build folder
# (KW_WINEPREFIX, or ./wineprefix from the current folder's build root),
# created once, never the user's own.
set -u
if [ -z "${KW_WINEPREFIX:-}" ]; then
  dir=$PWD
  while [ "$dir" != "/" ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ -f "$dir/CMakeCache.txt" ] || dir=$PWD
  KW_WINEPREFIX="$dir/wineprefix"
fi
export WINEPREFIX="$KW_WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
WINE=wine
command -v wine >/dev/null 2>&1 || WINE=wine64
if [ ! -f "$WINEPREFIX/.kw-ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.kw-ready" ]; then
      "$WINE" wineboot --init >/dev/null 2>&1 || true
      # Wine draws window frames itself, so captions show without a window manager.
      "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
      wineserver -w 2>/dev/null || true
      touch "$WINEPREFIX/.kw-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# Wine draws the caption buttons with Marlett. This Wine misses the fonts of
# its own data folder (fonts-wine), so the prefix gets a copy where it looks.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
if [ -f /usr/share/wine/fonts/marlett.ttf ] && [ ! -f "$fonts/marlett.ttf" ] && [ -d "$fonts" ]; then
  cp /usr/share/wine/fonts/marlett.ttf "$fonts/marlett.ttf.$$" && mv -f "$fonts/marlett.ttf.$$" "$fonts/marlett.ttf"
fi
# A program on a display of its own must not join a server left running by
# the one before, whose desktop is on another display or on none: it waits
# for that server to end (a few seconds after its last program).
if [ -n "${KW_WINE_OWN_SERVER:-}" ]; then
  wineserver -w 2>/dev/null || true
fi
exec "$WINE" "$@"
