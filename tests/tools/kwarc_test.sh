#!/usr/bin/env bash
# Drives kwarc as a user would: kwarc_test.sh KWARC [RUNNER...]
set -u
. "$(dirname "$0")/kwarc_common.sh"

check() {  # description, command...: the command must succeed
  local what=$1; shift
  if "$@" >out.txt 2>err.txt; then passes=$((passes + 1)); else
    fail "$what"; cat out.txt err.txt; fi
}
refuse() {  # description, command...: the command must fail with one line on stderr
  local what=$1; shift
  if "$@" >out.txt 2>err.txt; then failures=$((failures + 1)); echo "FAILED (no refusal): $what"; cat out.txt
  elif [ "$(wc -l <err.txt)" -lt 1 ]; then failures=$((failures + 1)); echo "FAILED (silent): $what"
  else passes=$((passes + 1)); fi
}
has() { grep -q -- "$1" out.txt || { fail "output lacks '$1'"; cat out.txt; }; }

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
# Another writer holds the archive's lock (natively an flock, which Wine does
# not see): the refusal names the lock file.
if [ ${#KWARC[@]} -eq 1 ] && command -v flock >/dev/null; then
  ( exec 9>arch/Report.lck; flock 9; exec sleep 5 ) & holder=$!
  for i in $(seq 50); do flock -n arch/Report.lck true 2>/dev/null || break; sleep 0.05; done
  refuse "delete while another writer holds the lock" kw delete arch/Report.kwd 1
  grep -q "Report.lck" err.txt || { fail "the lock file is not named"; cat err.txt; }
  kill $holder 2>/dev/null; wait $holder 2>/dev/null
  rm -f arch/Report.lck
fi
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
  [ $code -eq 0 ] || { fail "watch ended with $code"; cat watch.out; }
  leftovers=$(ls cat | grep -v -E '\.(kwd|kwl)$' || true)
  [ -z "$leftovers" ] || { fail "left behind: $leftovers"; }
fi
# One owner per archive folder: a second tracker is refused and changes nothing,
# and an owner killed outright leaves nothing that blocks the next one.
"${KWARC[@]}" scan cat --watch >owner.out 2>&1 &
owner=$!
for _ in $(seq 300); do [ -e cat/Keepwrt.own ] && break; sleep 0.1; done
sleep 1  # past its first pass, so that it only waits
cp cat/Keepwrt.kwl owned.kwl
ls cat >owned.list
refuse "a second scan beside a running one" kw scan cat
grep -q "in use by kwarc" err.txt || { fail "no owner named"; cat err.txt; }
grep -q -- "cat" err.txt || { fail "no folder named"; cat err.txt; }
printf 'c\n' > c.txt
refuse "track beside a running scan" kw track cat c.txt
refuse "untrack beside a running scan" kw untrack cat a.txt --yes
check "catalog only reads, beside a running scan" kw catalog cat
same owned.kwl cat/Keepwrt.kwl
ls cat | cmp -s - owned.list || { fail "the refused commands changed the folder"; ls cat; }
kill -KILL $owner; wait $owner 2>/dev/null
check "a scan after its owner was killed" kw scan cat
[ ! -e cat/Keepwrt.own ] || { fail "the lock file stays"; }

# A store that fails on every pass is reported with its file, and scan fails.
mkdir broken
printf 'd\n' > d.txt
check "track d" kw track broken d.txt
check "scan d" kw scan broken
printf 'no archive' > broken/d.kwd
printf 'd2\n' > d.txt; touch -d '+3 min' d.txt
refuse "scan with a store that fails" kw scan broken
grep -q "d.kwd" err.txt || { fail "the archive is not named"; cat err.txt; }

if [ $# -eq 1 ]; then
  # A full volume: one message, a failing status, and an end instead of a spin.
  mkdir full
  head -c 20000 /dev/urandom > big.txt
  check "track big" kw track full big.txt
  (trap '' XFSZ; ulimit -f 16; exec timeout 120 "${KWARC[@]}" scan full) >out.txt 2>err.txt; code=$?
  [ $code -ne 0 ] && [ $code -ne 124 ] || { fail "scan on a full volume ended with $code"; }
  [ "$(grep -c "is full" err.txt)" -eq 1 ] || { fail "not one volume-full message"; cat err.txt; }
  # A catalog that does not fit: the folder and the cause are named, and
  # nothing is said to be tracked.
  for i in 1 2 3 4 5 6; do printf 'x' > "a document with a rather long name $i.txt"; done
  (trap '' XFSZ; ulimit -f 1; exec "${KWARC[@]}" track tight "a document with a rather long name "*.txt) >out.txt 2>err.txt
  code=$?
  [ $code -ne 0 ] || { fail "track with no room ended with 0"; }
  grep -q "tight: There is not enough space" err.txt || { fail "the folder is not named"; cat err.txt; }
  ! grep -q "tracked" out.txt || { fail "told tracked"; cat out.txt; }
  # Root writes into any folder of a disk, but never into sysfs.
  if [ "$(id -u)" != 0 ]; then mkdir locked; chmod 555 locked; unwritable=locked; else unwritable=/sys; fi
  refuse "track into a read-only folder" kw track "$unwritable" a.txt
  grep -q "$(basename "$unwritable")" err.txt || { fail "the folder is not named"; cat err.txt; }
  [ ! -s out.txt ] || { fail "tracked into a read-only folder"; cat out.txt; }
  [ "$unwritable" = locked ] && chmod 755 locked
fi

refuse "untrack asks for --yes" kw untrack cat b.doc
check "untrack" kw untrack cat b.doc --yes
[ ! -e cat/b.kwd ] || { fail "b.kwd still there"; }
check "track an archive file" kw track cat2 cat/a.kwd
has "imported"
check "catalog of the import" kw catalog cat2
has "1 a.txt"
printf 'garbage that is no catalog at all' > cat2/Keepwrt.kwl; cp cat2/Keepwrt.kwl bad.kwl
refuse "an unreadable catalog stops every command" kw scan cat2
grep -q "Keepwrt.kwl: cannot be read" err.txt && [ "$(wc -l <err.txt)" -eq 1 ] || { fail "not one line naming the catalog"; cat err.txt; }
same bad.kwl cat2/Keepwrt.kwl

finish
