#!/usr/bin/env bash
# Builds optimised programs and prints each figure beside its peer:
#   scripts/bench.sh            store CPU beside xdelta3 -e, peak memory, longest step,
#                               rebuilding beside xdelta3 -d, kwarc catalog of 10,000 and
#                               20,000 documents and their ratio, the engine pass per
#                               unchanged document
#   scripts/bench.sh --idle     the CPU Keepwrite.exe under Wine takes while nothing changes
#   scripts/bench.sh --answer   the longest time Keepwrite.exe under Wine takes to answer
#                               its window while it stores a new version of a 64 MiB document
# Other work on the machine shows in the figures: run twice to see the noise.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
jobs=${KW_BENCH_JOBS:-6}

# The least user + system CPU seconds of three runs of a command, its output discarded.
least_cpu() {
  local best="" t
  for _ in 1 2 3; do
    t=$( { TIMEFORMAT='%U %S'; time "$@" >/dev/null; } 2>&1 | awk '{print $1 + $2}')
    best=$(awk -v a="$t" -v b="${best:-$t}" 'BEGIN {print (a < b ? a : b)}')
  done
  echo "$best"
}

answer() {
  local build="$top/build/bench-i686"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686-mingw.cmake" -DKW_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$jobs" --target Keepwrite kwarc answerprobe >/dev/null
  local work="$build/answer"
  rm -rf "$work"
  mkdir -p "$work/program" "$work/docs"
  install -m 0755 "$build/src/ui/Keepwrite.exe" "$work/program/Keepwrite.exe"
  export KW_WINEPREFIX="$work/wineprefix"
  local wine="$top/scripts/wine-run.sh"
  # The default archive folder is "Archive" beside the program.
  local archive_w doc_w stop_w
  archive_w=$(WINEPREFIX="$KW_WINEPREFIX" "$wine" winepath -w "$work/program/Archive" 2>/dev/null | tr -d '\r')
  doc_w=$(WINEPREFIX="$KW_WINEPREFIX" "$wine" winepath -w "$work/docs/Report.bin" 2>/dev/null | tr -d '\r')
  stop_w=$(WINEPREFIX="$KW_WINEPREFIX" "$wine" winepath -w "$work/stop" 2>/dev/null | tr -d '\r')

  head -c $((64 << 20)) /dev/urandom >"$work/docs/Report.bin"
  "$wine" "$build/src/tools/kwarc.exe" track "$archive_w" "$doc_w" >/dev/null
  "$wine" "$build/src/tools/kwarc.exe" scan "$archive_w" >/dev/null
  local kwd
  kwd=$(ls "$work/program/Archive"/*.kwd)
  local before
  before=$(stat -c %Y.%s "$kwd")
  sleep 2  # a last-write time in another second
  # Small edits, made once the program runs: 50 runs of 8 bytes.
  cat >"$work/edit.py" <<'EOF'
import os, random, sys
random.seed(7)
with open(sys.argv[1], 'r+b') as f:
    size = os.fstat(f.fileno()).st_size
    for _ in range(50):
        f.seek(random.randrange(size - 8))
        f.write(os.urandom(8))
EOF

  "$top/scripts/xvfb-run.sh" bash -c '
    wine=$1 exe=$2 probe=$3 stop_w=$4 stop=$5 kwd=$6 before=$7 out=$8 edit=$9 doc=${10}
    "$wine" "$exe" >/dev/null 2>&1 &
    "$wine" "$probe" --stop-file "$stop_w" --seconds 600 --after 4 >"$out" 2>&1 &
    probe_pid=$!
    # The document changes once the program runs, so start-up and the store
    # show apart in the probe'"'"'s times.
    sleep 4
    python3 "$edit" "$doc"
    # The store is over when the archive has been replaced.
    for _ in $(seq 1 1200); do
      [ "$(stat -c %Y.%s "$kwd" 2>/dev/null)" != "$before" ] && break
      kill -0 "$probe_pid" 2>/dev/null || break
      sleep 0.5
    done
    touch "$stop"
    wait "$probe_pid"
    WINEPREFIX="$KW_WINEPREFIX" wineserver -k 2>/dev/null || true
  ' answer "$wine" "$work/program/Keepwrite.exe" "$build/bench/answerprobe.exe" "$stop_w" "$work/stop" "$kwd" \
    "$before" "$work/probe.txt" "$work/edit.py" "$work/docs/Report.bin"
  if [ "$(stat -c %Y.%s "$kwd")" = "$before" ]; then
    echo "the store did not finish" >&2
    cat "$work/probe.txt" >&2
    return 1
  fi
  echo "Keepwrite.exe storing a new version of a 64 MiB document (Wine, i686):"
  cat "$work/probe.txt"
}

# The CPU an idle program takes: Keepwrite.exe under Wine with 1,000 tracked
# documents that do not change, over a minute after it has settled, with its
# Wine server and display (all in one cpuacct cgroup, where one can be made).
idle() {
  local build="$top/build/bench-i686"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686-mingw.cmake" -DKW_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$jobs" --target Keepwrite kwarc >/dev/null
  local work="$build/idle" cgroup=/sys/fs/cgroup/cpuacct/kw-bench-idle-$$
  rm -rf "$work"
  mkdir -p "$work/program" "$work/docs"
  install -m 0755 "$build/src/ui/Keepwrite.exe" "$work/program/Keepwrite.exe"
  export KW_WINEPREFIX="$work/wineprefix"
  local wine="$top/scripts/wine-run.sh" archive_w docs_w
  archive_w=$(WINEPREFIX="$KW_WINEPREFIX" "$wine" winepath -w "$work/program/Archive" 2>/dev/null | tr -d '\r')
  docs_w=$(WINEPREFIX="$KW_WINEPREFIX" "$wine" winepath -w "$work/docs" 2>/dev/null | tr -d '\r')
  for i in $(seq 1 1000); do echo "document $i" >"$work/docs/d$i.txt"; done
  (cd "$work/docs" && "$wine" "$build/src/tools/kwarc.exe" track "$archive_w" d*.txt >/dev/null)
  "$wine" "$build/src/tools/kwarc.exe" scan "$archive_w" >/dev/null
  WINEPREFIX="$KW_WINEPREFIX" wineserver -w 2>/dev/null || true
  if ! mkdir "$cgroup" 2>/dev/null; then echo "idle: no cpuacct cgroup can be made here" >&2; return 1; fi
  KW_IDLE_CGROUP=$cgroup "$top/scripts/xvfb-run.sh" bash -c '
    echo $$ > "$KW_IDLE_CGROUP/tasks"
    KW_WINE_OWN_SERVER=1 "$1" "$2" >/dev/null 2>&1 &
    sleep 20  # start-up and the first passes
    a=$(cat "$KW_IDLE_CGROUP/cpuacct.usage"); sleep 60; b=$(cat "$KW_IDLE_CGROUP/cpuacct.usage")
    echo "idle Keepwrite.exe, 1,000 unchanged documents (Wine, i686): $(awk -v d=$((b - a)) "BEGIN {printf \"%.2f s of CPU in 60 s, %.1f%% of a core\", d / 1e9, d / 6e8}")"
    WINEPREFIX="$KW_WINEPREFIX" wineserver -k 2>/dev/null || true
  ' idle "$wine" "$work/program/Keepwrite.exe"
  sleep 1
  rmdir "$cgroup" 2>/dev/null || true
}

if [ "${1:-}" = "--idle" ]; then
  idle
  exit
fi
if [ "${1:-}" = "--answer" ]; then
  answer
  exit
fi

build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKW_TESTS=OFF -DKW_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs" --target kwarc store_bench catalog_bench >/dev/null
work="$build/work"
mkdir -p "$work"
kwarc="$build/src/tools/kwarc"

"$build/bench/store_bench" "$kwarc" "$work"

"$build/bench/catalog_bench" "$work/catalog" 10000
"$build/bench/catalog_bench" "$work/catalog10" 10000 --catalog-only >/dev/null
"$build/bench/catalog_bench" "$work/catalog20" 20000 --catalog-only >/dev/null
c10=$(least_cpu "$kwarc" catalog "$work/catalog10/archive")
c20=$(least_cpu "$kwarc" catalog "$work/catalog20/archive")
awk -v a="$c10" -v b="$c20" 'BEGIN {
  printf "kwarc catalog (load and print, 50 versions each): 10,000 documents %.2fs CPU, 20,000 documents %.2fs CPU, ratio %.2f\n", a, b, b / a }'
rm -rf "$work/catalog" "$work/catalog10" "$work/catalog20"
