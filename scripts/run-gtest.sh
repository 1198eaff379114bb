#!/usr/bin/env bash
# Runs one GoogleTest program (under Wine, as one CTest entry for all its
# cases) and gives its verdict:
#   run-gtest.sh COMMAND [ARGUMENTS...]
# It passes when the program reports every case run and passed and then ends
# with status 0. Wine itself now and then dies of a signal as a passed
# process ends (about one start in a hundred or two): when the report is
# complete and passed but the status is not 0, the program runs once more,
# and the entry passes only when that second run ends cleanly. A program that
# crashes in its own exit code (a static destructor, an exit status of its
# own) does so both times and fails. Skipped cases are named at the end.
set -u
[ $# -ge 1 ] || { echo "usage: run-gtest.sh COMMAND [ARGUMENTS...]" >&2; exit 2; }
log=$(mktemp "${TMPDIR:-/tmp}/kw-gtest.XXXXXX") || exit 1
trap 'rm -f "$log"' EXIT

run_once() {
  "$@" >"$log" 2>&1
  status=$?
  cat "$log"
}

# complete: the closing summary names as many passed cases as ran and none
# failed. GoogleTest prints "[==========] N tests from M test suites ran."
# and then "[  PASSED  ] K tests." (K = N less the skipped ones).
verdict() {
  awk '
    /^\[==========\] [0-9]+ tests? from .* ran\./ { ran = $2; closed = 1 }
    closed && /^\[  PASSED  \] [0-9]+ tests?\./ { passed = $4 }
    closed && /^\[  SKIPPED \] [0-9]+ tests?,/ { skipped = $4 }
    /^\[  FAILED  \]/ { failed = 1 }
    END {
      if (failed) { print "failed"; exit }
      if (closed && passed != "" && passed + skipped == ran) print "complete"; else print "incomplete"
    }' "$log"
}

run_once "$@"
result=$(verdict)
skips=$(grep -E '^\[  SKIPPED \] [^ ]+\.[^ ]+' "$log" | sed 's/^\[  SKIPPED \] //; s/ (.*//' | sort -u)
if [ "$result" = complete ] && [ "$status" -ne 0 ]; then
  echo "run-gtest.sh: every case passed, then the process ended with status $status; running it once more"
  run_once "$@"
  result=$(verdict)
  if [ "$result" = complete ] && [ "$status" -ne 0 ]; then
    echo "run-gtest.sh: FAILED: it ended with status $status after its report again"
    exit 1
  fi
fi
if [ -n "$skips" ]; then
  echo "run-gtest.sh: skipped cases, each with its reason above:"
  echo "$skips" | sed 's/^/  skipped: /'
fi
case $result in
  complete) [ "$status" -eq 0 ] && exit 0
            echo "run-gtest.sh: FAILED: status $status"; exit 1 ;;
  failed) echo "run-gtest.sh: FAILED: a case failed (status $status)"; exit 1 ;;
  *) echo "run-gtest.sh: FAILED: the program stopped before its report was complete (status $status)"; exit 1 ;;
esac
