#!/usr/bin/env bash
# Kills `kwarc store` and `kwarc scan` at random instants, over and over, and
# checks after each kill that nothing was lost or damaged:
#   scripts/killtest.sh ROUNDS [KWARC [RUNNER...]]
# - every archive verifies, and its newest and one other version rebuild into
#   exactly the content the document had at that version's time;
# - no version that a finished command stored goes missing;
# - after a scan that is let finish, the catalog loads and lists for every
#   document the versions its archive holds;
# - with KW_KILLTEST_STALE=1, nothing but the archives and the catalog stays
#   in the archive folder after that scan (off by default: stale files are
#   only counted).
# A document now and then starts again (untracked, tracked anew), so that
# kills also meet archives being made. Other programs' files in the archive
# folder must stay as they are; a read-only command and a refused second
# scan now and then run beside the command that is killed; a lock file that
# another program left with data in it must not block its archive; and an
# export and an import are killed too, whose next runs must leave only
# versions behind and take the archive in. KW_KILLTEST_SECONDS ends the run early
# after that many seconds; KW_KILLTEST_SEED repeats a run; KW_KILLTEST_VERBOSE
# lists the stale files. KWARC defaults to the native build's kwarc.
set -u
rounds=${1:-50}
shift || true
here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -gt 0 ]; then KWARC=("$@"); else KWARC=("$here/build/native/src/tools/kwarc"); fi
seconds=${KW_KILLTEST_SECONDS:-0}
seed=${KW_KILLTEST_SEED:-$$}
stale_check=${KW_KILLTEST_STALE:-0}
RANDOM=$seed
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir arch docs history exports
failures=0
stale_seen=0
started=$(date +%s)

kw() { "${KWARC[@]}" "$@" 2>&1 | tr -d '\r'; return "${PIPESTATUS[0]}"; }
fail() { failures=$((failures + 1)); echo "FAILED (round $round, seed $seed): $*"; }
iso() { date -u -d "@$1" +%Y-%m-%dT%H:%M:%SZ; }

# Document i's content, written with a last-write time of its own, and kept
# under that time so that any version can be checked later.
clock=1700000000
write_doc() {
  local i=$1 name=d$1.txt
  clock=$((clock + 61))
  if [ "$i" -eq 0 ]; then
    if [ ! -e "docs/$name" ]; then head -c 3000000 /dev/urandom > "docs/$name"
    else head -c 64 /dev/urandom | dd of="docs/$name" bs=1 seek=$((RANDOM * 90)) conv=notrunc status=none; fi
  else
    head -c $((RANDOM % 40000 + 1)) /dev/urandom > "docs/$name"
  fi
  touch -d "@$clock" "docs/$name"
  mkdir -p "history/$name"
  cp "docs/$name" "history/$name/$(iso $clock)"
}

# Files of other programs, whose names look like ours.
theirs=(note1.tmp cafe.tmp data.tmp 1.tmp ab12.TMP abc12.tmp GLC3F.tmp Kee12.tmp KWT1.tmp budget.lck)
for f in "${theirs[@]}"; do
  if [ "$f" = budget.lck ]; then : > "arch/$f"; else printf 'theirs: %s\n' "$f" > "arch/$f"; fi
done
check_theirs() {
  local f
  for f in "${theirs[@]}"; do
    if [ "$f" = budget.lck ]; then [ -e "arch/$f" ] && [ ! -s "arch/$f" ] || fail "another program's $f was touched"
    else [ "$(cat "arch/$f" 2>/dev/null)" = "theirs: $f" ] || fail "another program's $f was touched"; fi
  done
}

archive_of() { kw catalog arch | awk -v p="$work/docs/$1" '$1 == "path" { cur = ($2 == p) } cur && $1 == "archive" { print $2; exit }'; }

# Times a finished command stored: none of them may go missing later.
declare -A committed
commit_current() {
  local i name
  for i in 0 1 2 3 4; do
    name=d$i.txt
    committed[$name]="${committed[$name]:-} $(iso "$(stat -c %Y "docs/$name")")"
  done
}

check_archives() {  # $1: "all" rebuilds every version
  local i name a list n idx vname vtime pick
  for i in 0 1 2 3 4; do
    name=d$i.txt
    a=${archives[$name]:-}
    [ "$a" = none ] && continue  # tracked anew, its archive not made yet
    [ -n "$a" ] && [ -e "arch/$a" ] || { fail "$name has no archive"; continue; }
    kw verify "arch/$a" >verify.out || { fail "verify $a: $(cat verify.out)"; continue; }
    list=$(kw list "arch/$a") || { fail "list $a: $list"; continue; }
    n=$(printf '%s\n' "$list" | wc -l)
    pick=$((RANDOM % n))
    while read -r idx vname vtime; do
      [ "$1" = all ] || [ "$idx" -eq $((n - 1)) ] || [ "$idx" -eq "$pick" ] || continue
      rm -f rebuilt
      kw extract "arch/$a" "$idx" rebuilt >extract.out || { fail "extract $a $idx: $(cat extract.out)"; continue; }
      [ -e "history/$name/$vtime" ] || { fail "$a version $idx has a time no content had: $vtime"; continue; }
      cmp -s rebuilt "history/$name/$vtime" || fail "$a version $idx does not rebuild its content of $vtime"
    done <<<"$list"
    if [ "$n" -lt 50 ]; then
      for t in ${committed[$name]:-}; do
        printf '%s\n' "$list" | grep -q " $t\$" || fail "$a lost its version of $t"
      done
    fi
  done
}

# After a scan that finished: the catalog lists what the archives hold.
check_catalog() {
  local i name a listed held
  kw catalog arch >catalog.out || { fail "the catalog does not load: $(cat catalog.out)"; return; }
  for i in 0 1 2 3 4; do
    name=d$i.txt
    a=${archives[$name]:-}
    held=$(kw list "arch/$a" | awk '{ print $1, $2 }')
    listed=$(awk -v a="$a" '$1 == "archive" { cur = ($2 == a) } cur && $1 ~ /^[0-9]+$/ { print $1, $2 }' catalog.out)
    [ "$held" = "$listed" ] || fail "the catalog lists for $name [$listed], its archive holds [$held]"
  done
  local extra
  extra=$(ls arch | grep -v -E '\.kwl$' | grep -v -x -F -f <(printf '%s\n' "${archives[@]}" "${theirs[@]}") || true)
  if [ -n "$extra" ]; then
    stale_seen=$((stale_seen + 1))
    [ -n "${KW_KILLTEST_VERBOSE:-}" ] && echo "round $round: stale $(echo $extra)"
    [ "$stale_check" = 1 ] && fail "stale files in the archive folder: $(echo $extra)"
  fi
}

# An archive made elsewhere, of a document the folder does not track, for imports.
mkdir side side/docs
head -c 20000 /dev/urandom > side/docs/imp.txt
kw store side side/docs/imp.txt >/dev/null || { echo "the archive to import could not be made"; exit 1; }

for i in 0 1 2 3 4; do write_doc "$i"; done
kw track arch docs/d0.txt docs/d1.txt docs/d2.txt docs/d3.txt docs/d4.txt >/dev/null || { echo "track failed"; exit 1; }
t0=$(date +%s%N)
kw scan arch >scan.out || { echo "the first scan failed: $(cat scan.out)"; exit 1; }
span_ms=$(( ($(date +%s%N) - t0) / 1000000 + 50 ))
declare -A archives
for i in 0 1 2 3 4; do archives[d$i.txt]=$(archive_of "d$i.txt"); done
commit_current
round=0
check_archives all
check_catalog

kills=0
declare -A spans
for round in $(seq 1 "$rounds"); do
  if [ "$seconds" -gt 0 ] && [ $(( $(date +%s) - started )) -ge "$seconds" ]; then round=$((round - 1)); break; fi
  for i in 0 1 2 3 4; do [ $((RANDOM % 2)) -eq 0 ] || [ "$i" -eq 0 ] && write_doc "$i"; done
  # Now and then a document starts again, so that kills meet archives being made.
  renewed=0
  if [ $((RANDOM % 6)) -eq 0 ]; then
    kw untrack arch docs/d4.txt --yes >/dev/null && kw track arch docs/d4.txt >/dev/null || fail "d4 could not start again"
    archives[d4.txt]=none
    committed[d4.txt]=""
    renewed=1
  fi
  # A lock file that another program left, with data in it.
  if [ $((RANDOM % 5)) -eq 0 ] && [ "${archives[d1.txt]}" != none ]; then
    printf 'not ours' > "arch/${archives[d1.txt]%.kwd}.lck"
  fi
  pick=$((RANDOM % 6))
  if [ $renewed -eq 0 ] && [ $pick -le 1 ]; then
    doc=d$((RANDOM % 5)).txt
    command=(store arch "docs/$doc" "${archives[$doc]}")
  elif [ $renewed -eq 0 ] && [ $pick -eq 2 ] && [ "${archives[d0.txt]}" != none ]; then
    command=(export "arch/${archives[d0.txt]}" exports)
  elif [ $renewed -eq 0 ] && [ $pick -eq 3 ]; then
    command=(track arch side/imp.kwd)
  else
    command=(scan arch)
  fi
  kind=${command[0]}
  span=${spans[$kind]:-$span_ms}
  begun=$(date +%s%N)
  "${KWARC[@]}" "${command[@]}" >run.out 2>&1 &
  pid=$!
  delay=$(( (RANDOM * 32768 + RANDOM) % span ))
  # Beside it now and then: a command that only reads and one that is refused.
  beside=()
  if [ "$kind" = scan ] && [ $((RANDOM % 3)) -eq 0 ]; then
    "${KWARC[@]}" catalog arch >/dev/null 2>&1 & beside+=($!)
    "${KWARC[@]}" scan arch >/dev/null 2>&1 & beside+=($!)
  fi
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  if kill -KILL "$pid" 2>/dev/null; then
    kills=$((kills + 1))
    wait "$pid" 2>/dev/null
  else
    wait "$pid"; code=$?
    # The next kill of this kind falls anywhere in a run as long as this one.
    spans[$kind]=$(( ($(date +%s%N) - begun) / 1000000 + 5 ))
    [ "$kind" = export ] && rm -f exports/*
    # The scan beside it may have taken the folder first: then this one is refused.
    if [ $code -ne 0 ] && [ ${#beside[@]} -gt 0 ] && grep -q "in use by kwarc" run.out; then :
    elif [ $code -ne 0 ]; then fail "${command[*]} ended with $code: $(cat run.out)"
    # A store that finished has stored only its own document.
    elif [ "$kind" = scan ]; then commit_current
    elif grep -q -x stored run.out; then committed[$doc]="${committed[$doc]:-} $(iso "$(stat -c %Y "docs/$doc")")"; fi
  fi
  for p in "${beside[@]}"; do wait "$p" 2>/dev/null; done
  if [ "$kind" = export ]; then
    # What the killed export left goes with the next one, which leaves only versions.
    kw export "arch/${archives[d0.txt]}" exports >export.out || fail "the export after the kill failed: $(cat export.out)"
    left=$(ls exports | grep -v -E '^d0 .*\.txt$' || true)
    [ -z "$left" ] || fail "an export left $(echo $left)"
    rm -f exports/*
  fi
  if [ "$kind" = track ]; then
    # A killed import leaves nothing that refuses the next one.
    kw track arch side/imp.kwd >import.out 2>&1 || fail "the import after the kill failed: $(cat import.out)"
    grep -q -E "^(imported|already tracked) " import.out || fail "the import after the kill: $(cat import.out)"
    kw untrack arch side/docs/imp.txt --yes >/dev/null 2>&1 || fail "the imported document could not go again"
    [ ! -e arch/imp.kwd ] || fail "the imported archive stayed after untrack"
  fi
  check_archives some
  kw scan arch >scan.out || fail "the scan after the kill failed: $(cat scan.out)"
  check_theirs
  archives[d4.txt]=$(archive_of d4.txt)
  commit_current
  check_catalog
done

check_archives all
echo "killtest: $round rounds, $kills kills, seed $seed, $stale_seen rounds with stale files$([ "$stale_check" = 1 ] || echo ' (not checked)'), $failures failures"
[ $failures -eq 0 ]
