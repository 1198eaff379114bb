#!/usr/bin/env bash
# Gives the document types that have no program in the Wine prefix
# KW_WINEPREFIX one that shows them, so that opening or printing a kept
# version does what a user expects: Wine's notepad for plain text, and for
# the rest the Linux desktop's own application, reached through Wine's
# browser bridge (winebrowser hands the file to xdg-open). A type that
# already has a program keeps it. Runs once per prefix.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
: "${KW_WINEPREFIX:?the Wine prefix to set up}"
marker="$KW_WINEPREFIX/.kw-associations-1"
[ -f "$marker" ] && exit 0

TEXT_TYPES=(txt text csv tsv log md)
DESKTOP_TYPES=(htm html pdf rtf doc docx odt ods odp odg xls xlsx ppt pptx png jpg jpeg gif bmp svg tif tiff epub)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Wine's drive Z: is the Linux root.
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

# Asked in one Wine process: each type without a program ("ext"), and what
# its class ("extfile") lacks: a name, an open or a print command.
{
  echo '@echo off'
  echo "for %%e in (${TEXT_TYPES[*]} ${DESKTOP_TYPES[*]}) do call :probe %%e"
  echo 'goto :eof'
  echo ':probe'
  echo 'reg query HKCR\.%1 /ve >nul 2>&1'
  echo 'if not errorlevel 1 goto :eof'
  echo 'echo %1'
  echo 'reg query HKCR\%1file /ve >nul 2>&1'
  echo 'if errorlevel 1 echo %1:name'
  echo 'reg query HKCR\%1file\shell\open\command /ve >nul 2>&1'
  echo 'if errorlevel 1 echo %1:open'
  echo 'reg query HKCR\%1file\shell\print\command /ve >nul 2>&1'
  echo 'if errorlevel 1 echo %1:print'
  echo 'goto :eof'
} | sed 's/$/\r/' >"$work/probe.bat"
# cmd ends with the last probe's error level; only its output counts.
found=$("$top/scripts/wine-run.sh" cmd /c "$(windows_path "$work/probe.bat")" | tr -d '\r' || true)

lacks() { grep -qx "$1" <<<"$found"; }
is_text() { local t; for t in "${TEXT_TYPES[@]}"; do [ "$t" = "$1" ] && return 0; done; return 1; }
notepad='\"C:\\windows\\system32\\notepad.exe\"'
browser='\"C:\\windows\\system32\\winebrowser.exe\"'
classes='HKEY_LOCAL_MACHINE\Software\Classes'
{
  echo 'REGEDIT4'
  for ext in $(grep -v : <<<"$found"); do
    class="${ext}file"
    if is_text "$ext"; then
      open="$notepad \\\"%1\\\""
      print="$notepad /p \\\"%1\\\""
    else
      # The desktop's application has no print verb that Wine could call:
      # printing opens the document there, where the user prints it.
      open="$browser \\\"%1\\\""
      print="$open"
    fi
    printf '\n[%s\\.%s]\n@="%s"\n' "$classes" "$ext" "$class"
    lacks "$ext:name" && printf '\n[%s\\%s]\n@="%s File"\n' "$classes" "$class" "$(tr a-z A-Z <<<"$ext")"
    lacks "$ext:open" && printf '\n[%s\\%s\\shell\\open\\command]\n@="%s"\n' "$classes" "$class" "$open"
    lacks "$ext:print" && printf '\n[%s\\%s\\shell\\print\\command]\n@="%s"\n' "$classes" "$class" "$print"
  done
  echo
} | sed 's/$/\r/' >"$work/types.reg"
if grep -q '^\[' "$work/types.reg"; then
  "$top/scripts/wine-run.sh" reg import "$(windows_path "$work/types.reg")" >/dev/null
fi
touch "$marker"
