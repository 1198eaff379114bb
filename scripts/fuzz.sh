#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, AddressSanitizer and UBSan;
# portable code only) in build/fuzz and runs one target, or all of them side
# by side, for SECONDS each:
#
#   scripts/fuzz.sh patch|archive|store|catalog|ini|all SECONDS
#   scripts/fuzz.sh --available    (exit 0 when clang can build a fuzz target)
#
# Each target's corpus grows in build/fuzz/corpus/TARGET from seeds the seed
# maker writes afresh each run; an input that fails is kept as
# build/fuzz/artifacts/TARGET-crash-... and replays with
# build/fuzz/fuzz/fuzz_TARGET FILE. Files a target writes are limited in
# size, as are its memory and the time of one input, so output or work
# without bound fails the run. Ends with one line: passed or FAILED.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
all_targets=(patch archive store catalog ini)

# clang with libFuzzer's runtime: a one-line target compiles and links.
available() {
  command -v clang++ >/dev/null && command -v clang >/dev/null || return 1
  local probe
  probe=$(mktemp -d) || return 1
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
  local ok=0
  clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1 || ok=1
  rm -rf "$probe"
  return $ok
}
if [ "${1:-}" = --available ]; then
  if available; then exit 0; else exit 1; fi
fi

usage() { echo "usage: scripts/fuzz.sh patch|archive|store|catalog|ini|all SECONDS" >&2; exit 2; }
[ $# -eq 2 ] || usage
case $2 in ''|*[!0-9]*) usage ;; esac
seconds=$2
if [ "$1" = all ]; then
  targets=("${all_targets[@]}")
else
  case " ${all_targets[*]} " in *" $1 "*) targets=("$1") ;; *) usage ;; esac
fi
if ! available; then
  echo "fuzz: FAILED: clang with libFuzzer is not installed"
  exit 1
fi

mkdir -p "$top/build"
build="$top/build/fuzz"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DKW_FUZZ=ON -DKW_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1 \
    || { cat "$build.configure.log"; echo "fuzz: FAILED: cannot configure $build"; exit 1; }
fi
cmake --build "$build" -j "${KW_FUZZ_BUILD_JOBS:-6}" >"$build.build.log" 2>&1 \
  || { cat "$build.build.log"; echo "fuzz: FAILED: the fuzz build"; exit 1; }

# Scratch files of this run go to a fresh folder, in memory where there is
# one: the targets sync what they write, which is slow on a disk.
parent=/dev/shm
[ -d "$parent" ] && [ -w "$parent" ] || parent="$build"
run=$(mktemp -d "$parent/kwfuzz.XXXXXX")
trap 'rm -rf "$run"' EXIT
TMPDIR="$run" "$build/fuzz/kw_fuzz_seeds" "$run/seeds" >/dev/null \
  || { echo "fuzz: FAILED: the seed maker"; exit 1; }

dict_of() {
  case $1 in archive|store|patch) echo "$top/fuzz/patch.dict" ;; *) echo "$top/fuzz/$1.dict" ;; esac
}
max_len() {
  case $1 in archive|store) echo 16384 ;; ini) echo 4096 ;; *) echo 8192 ;; esac
}
file_limit_kb=$((256 * 1024))

mkdir -p "$build/artifacts" "$build/logs"
declare -A pids
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$run/$t"
  (
    ulimit -f "$file_limit_kb"
    export TMPDIR="$run/$t"
    exec "$build/fuzz/fuzz_$t" "$build/corpus/$t" "$run/seeds/$t" \
      -max_total_time="$seconds" -max_len="$(max_len "$t")" -dict="$(dict_of "$t")" -timeout=30 \
      -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t-"
  ) >"$build/logs/$t.log" 2>&1 &
  pids[$t]=$!
done

failed=()
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$t.log" | tail -1)
    echo "fuzz: $t passed (${runs:-?} inputs in ${seconds} s)"
  else
    failed+=("$t")
    echo "fuzz: $t FAILED; its log:"
    grep -E 'property failed|ERROR|SUMMARY|Test unit written|deadly signal|timeout|out-of-memory|file size' \
      "$build/logs/$t.log" | head -20 || true
    echo "  (whole log: $build/logs/$t.log)"
  fi
done
if [ ${#failed[@]} -eq 0 ]; then
  echo "fuzz: all ${#targets[@]} targets passed"
else
  echo "fuzz: FAILED: ${failed[*]}"
  exit 1
fi
