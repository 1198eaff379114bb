#!/usr/bin/env bash
# Drives kwarc as a user would: kwarc_test.sh KWARC [RUNNER...]
set -u
KWARC=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
passes=0

check() {  # description, command...: the command must succeed
  local what=$1; shift
  if "$@" >out.txt 2>err.txt; then passes=$((passes + 1)); else
    failures=$((failures + 1)); echo "FAILED: $what"; cat out.txt err.txt; fi
}
refuse() {  # description, command...: the command must fail with one line on stderr
  local what=$1; shift
  if "$@" >out.txt 2>err.txt; then failures=$((failures + 1)); echo "FAILED (no refusal): $what"; cat out.txt
  elif [ "$(wc -l <err.txt)" -lt 1 ]; then failures=$((failures + 1)); echo "FAILED (silent): $what"
  else passes=$((passes + 1)); fi
}
has() { grep -q -- "$1" out.txt || { failures=$((failures + 1)); echo "FAILED: output lacks '$1'"; cat out.txt; }; }
same() { cmp -s "$1" "$2" || { failures=$((failures + 1)); echo "FAILED: $1 differs from $2"; }; }
kw() { "${KWARC[@]}" "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

# Archive commands.
printf 'first version\n' > Report.txt
check "store creates an archive" kw store arch Report.txt
has "Report.kwd"
cp Report.txt v0.txt
for i in 1 2 3; do
  head -c $((3000 * i)) /dev/urandom > Report.txt; cat v0.txt >> Report.txt; cp Report.txt v$i.txt
  check "store version $i" kw store arch Report.txt Report.kwd
  has stored
done
check "an unchanged document is not stored again" kw store arch Report.txt Report.kwd
has unchanged
check "list" kw list arch/Report.kwd
has "^3 Report.txt 20"
for i in 0 1 2 3; do
  check "extract $i" kw extract arch/Report.kwd $i out$i.txt
  same out$i.txt v$i.txt
done
refuse "extract never overwrites" kw extract arch/Report.kwd 0 out0.txt
check "verify" kw verify arch/Report.kwd
has "ok: 4 versions"
check "info" kw info arch/Report.kwd
has "newest"
refuse "the newest version cannot be deleted" kw delete arch/Report.kwd 3
check "delete a version" kw delete arch/Report.kwd 1
check "extract after delete" kw extract arch/Report.kwd 1 after.txt
same after.txt v2.txt
check "verify after delete" kw verify arch/Report.kwd
cp arch/Report.kwd good.kwd
for cut in 100 4096 4700 $(( $(wc -c <good.kwd) - 1 )); do
  head -c $cut good.kwd > cut.kwd
  refuse "verify a file cut at $cut" kw verify cut.kwd
done
refuse "store into a damaged archive" kw store . Report.txt cut.kwd
same good.kwd arch/Report.kwd
refuse "store with a name that leaves the folder" kw store arch Report.txt ../good.kwd
refuse "unknown command" kw frobnicate

# Tracker commands.
printf 'a\n' > a.txt; printf 'b\n' > b.doc; mkdir folder
check "track" kw track cat a.txt b.doc folder
has "tracked .*a.txt"
has "skipped .*folder"
check "scan" kw scan cat
check "catalog" kw catalog cat
has "archive a.kwd"
has "0 a.txt"
printf 'a2\n' > a.txt; touch -d '+2 min' a.txt
check "scan stores the change" kw scan cat
check "catalog after change" kw catalog cat
has "1 a.txt"
# Watching: a pass at least every 3 seconds until SIGINT, then a clean stop.
# Native only: a signal to Wine does not reach the program as Ctrl+C.
if [ $# -eq 1 ]; then
  "${KWARC[@]}" scan cat --watch >watch.out 2>&1 &
  watcher=$!
  printf 'a3\n' > a.txt; touch -d '+4 min' a.txt
  for _ in $(seq 100); do
    kw catalog cat 2>/dev/null | grep -q "2 a.txt" && break
    sleep 0.2
  done
  check "watch stores a change while it runs" sh -c 'kwarc_catalog=$("$@" catalog cat); echo "$kwarc_catalog" | grep -q "2 a.txt"' sh "${KWARC[@]}"
  kill -INT $watcher
  wait $watcher; code=$?
  [ $code -eq 0 ] || { failures=$((failures + 1)); echo "FAILED: watch ended with $code"; cat watch.out; }
  leftovers=$(ls cat | grep -v -E '\.(kwd|kwl)$' || true)
  [ -z "$leftovers" ] || { failures=$((failures + 1)); echo "FAILED: left behind: $leftovers"; }
fi
refuse "untrack asks for --yes" kw untrack cat b.doc
check "untrack" kw untrack cat b.doc --yes
[ ! -e cat/b.kwd ] || { failures=$((failures + 1)); echo "FAILED: b.kwd still there"; }
check "track an archive file" kw track cat2 cat/a.kwd
has "imported"
check "catalog of the import" kw catalog cat2
has "1 a.txt"
printf 'garbage that is no catalog at all' > cat2/Keepwrt.kwl; cp cat2/Keepwrt.kwl bad.kwl
refuse "an unreadable catalog stops every command" kw scan cat2
grep -q "could not be read" err.txt || { failures=$((failures + 1)); echo "FAILED: no message 46"; cat err.txt; }
same bad.kwl cat2/Keepwrt.kwl

echo "$passes passed, $failures failed"
[ $failures -eq 0 ]
