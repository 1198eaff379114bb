#!/usr/bin/env bash
# Builds an optimised native kwarc and runs the store benchmarks beside xdelta3.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKW_TESTS=OFF -DKW_BENCH=ON >/dev/null
cmake --build "$build" --target kwarc store_bench catalog_bench
mkdir -p "$build/work"
"$build/bench/catalog_bench" "$build/work/catalog"
"$build/bench/store_bench" "$build/src/tools/kwarc" "$build/work"
