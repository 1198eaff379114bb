#!/usr/bin/env bash
# The verdict of run-gtest.sh over stand-in programs that print what a
# GoogleTest program prints and end in the ways a Wine run can end.
#   run_gtest_test.sh PATH/TO/run-gtest.sh
set -u
runner=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kw-verdicts.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

# The stand-in: MODE names its report; ENDS lists the status of each start
# in turn (the last one repeats), counted in the file COUNT.
cat >"$work/fake.sh" <<'SCRIPT'
mode=$1 count=$2; shift 2
n=$(cat "$count" 2>/dev/null || echo 0); echo $((n + 1)) >"$count"
ends=("$@"); i=$n; [ "$i" -ge ${#ends[@]} ] && i=$((${#ends[@]} - 1))
echo "[==========] Running 2 tests from 1 test suite."
echo "[ RUN      ] Suite.One"
echo "[       OK ] Suite.One (0 ms)"
case $mode in
  passed)
    echo "[ RUN      ] Suite.Two"; echo "[       OK ] Suite.Two (0 ms)"
    echo "[==========] 2 tests from 1 test suite ran. (1 ms total)"
    echo "[  PASSED  ] 2 tests." ;;
  skipped)
    echo "[ RUN      ] Suite.Two"; echo "here.cpp:3: Skipped"; echo "no such thing here"
    echo "[  SKIPPED ] Suite.Two (0 ms)"
    echo "[==========] 2 tests from 1 test suite ran. (1 ms total)"
    echo "[  PASSED  ] 1 test."
    echo "[  SKIPPED ] 1 test, listed below:"
    echo "[  SKIPPED ] Suite.Two" ;;
  failed)
    echo "[ RUN      ] Suite.Two"; echo "[  FAILED  ] Suite.Two (0 ms)"
    echo "[==========] 2 tests from 1 test suite ran. (1 ms total)"
    echo "[  PASSED  ] 1 test."
    echo "[  FAILED  ] 1 test, listed below:"
    echo "[  FAILED  ] Suite.Two" ;;
  cut) echo "[ RUN      ] Suite.Two" ;;
esac
status=${ends[$i]}
[ "$status" = segv ] && kill -SEGV $$
exit "$status"
SCRIPT

# case: name, expected runner status (0 pass, 1 fail), expected starts,
# text the output must hold, mode, statuses of the starts...
check() {
  local name=$1 want=$2 starts=$3 text=$4 mode=$5; shift 5
  local count="$work/$name.count"
  local out
  out=$(bash "$runner" bash "$work/fake.sh" "$mode" "$count" "$@" 2>&1)
  local got=$?
  local ran
  ran=$(cat "$count")
  if [ "$got" -ne "$want" ] || [ "$ran" -ne "$starts" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAILED: $name: status $got (wanted $want), $ran starts (wanted $starts), output:"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

check passes                         0 1 "[  PASSED  ] 2 tests." passed 0
check emulator-death-once-passes     0 2 "running it once more" passed segv 0
check death-at-every-end-fails       1 2 "after its report again" passed segv
check exit-status-of-its-own-fails   1 2 "after its report again" passed 3
check a-failed-case-fails            1 1 "a case failed" failed 1
check a-failed-case-is-not-rerun     1 1 "a case failed" failed segv
check stopped-before-report-fails    1 1 "before its report was complete" cut segv
check stopped-cleanly-before-report  1 1 "before its report was complete" cut 0
check skipped-cases-are-named        0 1 "skipped: Suite.Two" skipped 0

[ "$failures" -eq 0 ] && echo "all verdicts as expected" || { echo "$failures verdicts wrong"; exit 1; }
