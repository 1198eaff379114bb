#!/usr/bin/env bash
# Builds and runs every test: native (gcc with AddressSanitizer and UBSan),
# each fuzz target briefly where clang is installed (KW_FUZZ_SECONDS each,
# side by side), then the i686 and x86_64 Windows builds under Wine. Ends
# with CTest's summary; fails when any build, test or fuzz target fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"

# As many jobs as the cores and the memory can take.
jobs=$(bash "$top/scripts/jobs.sh")
build="$top/build"
status=0

# The cases a suite skipped here, each with its reason in its output above
# (GoogleTest's "[  SKIPPED ]" lines, and the scripts' "skipped:" lines).
report_skipped() {  # name
  local log="$build/$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  local skipped
  skipped=$(awk '
    /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); test = $0; next }
    /^\[  SKIPPED \] [^ ]+\.[^ ]+ \(/ {
      c = $4; n = length(test) - length(c)
      print (n >= 0 && substr(test, n + 1) == c) ? test : test "." c; next }
    /^skipped: / { print test ": " substr($0, 10) }' "$log" | sort -u)
  if [ -n "$skipped" ]; then
    echo "$1: cases skipped here, each with its reason in the test's output:"
    echo "$skipped" | sed 's/^/  /'
  fi
}

run_suite() {  # name, cmake arguments...
  local name=$1 began=$SECONDS; shift
  echo "== $name"
  cmake -S "$top" -B "$build/$name" -G Ninja "$@" >"$build/$name.configure.log" 2>&1 \
    || { cat "$build/$name.configure.log"; return 1; }
  cmake --build "$build/$name" -j "$jobs" || return 1
  local ok=0
  ctest --test-dir "$build/$name" --output-on-failure -j "$jobs" || ok=1
  report_skipped "$name"
  echo "== $name: $((SECONDS - began)) s"
  return $ok
}

mkdir -p "$build"
run_suite native -DCMAKE_BUILD_TYPE=Debug -DKW_SANITIZE=ON || status=1
if bash "$top/scripts/fuzz.sh" --available; then
  echo "== fuzz"
  began=$SECONDS
  bash "$top/scripts/fuzz.sh" all "${KW_FUZZ_SECONDS:-15}" || status=1
  echo "== fuzz: $((SECONDS - began)) s"
else
  echo "== fuzz: skipped, clang with libFuzzer is not installed"
fi
run_suite i686 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686-mingw.cmake" || status=1
run_suite x86_64 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-x86_64-mingw.cmake" || status=1

# Wine's server lingers after the last program; let CI's process end cleanly.
for p in "$build"/*/wineprefix; do [ -d "$p" ] && WINEPREFIX="$p" wineserver -k 2>/dev/null || true; done
echo "== all: $SECONDS s"
exit $status
