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

run_suite() {  # name, cmake arguments...
  local name=$1; shift
  echo "== $name"
  cmake -S "$top" -B "$build/$name" -G Ninja "$@" >"$build/$name.configure.log" 2>&1 \
    || { cat "$build/$name.configure.log"; return 1; }
  cmake --build "$build/$name" -j "$jobs" || return 1
  ctest --test-dir "$build/$name" --output-on-failure -j "$jobs" || return 1
}

mkdir -p "$build"
run_suite native -DCMAKE_BUILD_TYPE=Debug -DKW_SANITIZE=ON || status=1
if bash "$top/scripts/fuzz.sh" --available; then
  echo "== fuzz"
  bash "$top/scripts/fuzz.sh" all "${KW_FUZZ_SECONDS:-15}" || status=1
else
  echo "== fuzz: skipped, clang with libFuzzer is not installed"
fi
run_suite i686 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686-mingw.cmake" || status=1
run_suite x86_64 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-x86_64-mingw.cmake" || status=1

# Wine's server lingers after the last program; let CI's process end cleanly.
for p in "$build"/*/wineprefix; do [ -d "$p" ] && WINEPREFIX="$p" wineserver -k 2>/dev/null || true; done
exit $status
