# What both kwarc scripts share, sourced first thing with their command line
# (the runner, if any, and kwarc): a temporary folder to work in, the counts,
# and the checks that read the same in both.
KWARC=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
passes=0

fail() { failures=$((failures + 1)); echo "FAILED: $*"; }
kw() { "${KWARC[@]}" "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }
same() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }
# The last step of a script: the counts, and its exit status.
finish() { echo "$passes passed, $failures failed"; [ $failures -eq 0 ]; }
