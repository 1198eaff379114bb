#!/usr/bin/env bash
# kwarc's help, usage errors, export and diff, driven as a user would:
# kwarc_cli_test.sh [RUNNER...] KWARC
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/kwarc_common.sh"
# expect STATUS DESCRIPTION ARGS...: runs kwarc, output in out.txt and err.txt.
expect() {
  local status=$1 what=$2; shift 2
  kw "$@" >out.txt 2>err.txt
  local got=$?
  tr -d '\r' <err.txt >err.tmp && mv err.tmp err.txt
  if [ $got -ne "$status" ]; then fail "$what: status $got, not $status"; cat out.txt err.txt; return 1; fi
  passes=$((passes + 1))
}
has() { grep -q -- "$2" "$1" || { fail "$1 lacks '$2'"; cat "$1"; }; }
lacks() { ! grep -q -- "$2" "$1" || { fail "$1 has '$2'"; cat "$1"; }; }
# mtime PATH: seconds since 1970.
mtime() { date -r "$1" +%s; }
# store_versions ARCHIVE_DIR DOCUMENT FILE...: each FILE becomes the next version,
# written a day after the one before.
store_versions() {
  local dir=$1 doc=$2 day=1; shift 2
  for f in "$@"; do
    cp "$f" "$doc"; touch -d "2024-03-0$day 10:1$day:00 UTC" "$doc"
    if [ $day -eq 1 ]; then kw store "$dir" "$doc" >/dev/null || fail "store $doc"
    else kw store "$dir" "$doc" "$(basename "${doc%.*}").kwd" >/dev/null || fail "store $doc version $day"; fi
    day=$((day + 1))
  done
}

# Help and version.
expect 0 "--help" --help
has out.txt "^usage: kwarc COMMAND"
for c in store list extract export diff info verify delete track scan catalog untrack; do has out.txt "^  $c "; done
has out.txt "--version"
expect 0 "help with a command" help diff
has out.txt "^usage: kwarc diff ARCHIVE \[I \[J\]\] \[--context N\]$"
has out.txt "--context N"
expect 0 "a command's --help" export --help
has out.txt "^usage: kwarc export ARCHIVE FOLDER$"
expect 0 "help of help" help help
has out.txt "^usage: kwarc help \[COMMAND\]$"
expect 0 "--version" --version
version=$(sed -n 's/^#define KW_VERSION_TEXT "\(.*\)"$/\1/p' "$here/../../src/resources/version.h")
has out.txt "^kwarc (Keepwrite) $version$"

# Usage errors: status 2 and the command's usage line on stderr.
printf 'a\n' > a.txt
kw store arch a.txt >/dev/null
while IFS='|' read -r usage args; do
  # shellcheck disable=SC2086
  expect 2 "kwarc $args" $args && has err.txt "^usage: kwarc $usage"
done <<'EOF'
COMMAND|
COMMAND|frobnicate
COMMAND|--frobnicate
COMMAND|help frobnicate
list ARCHIVE|list
extract ARCHIVE INDEX OUTPUT|extract arch/a.kwd x out.txt
extract ARCHIVE INDEX OUTPUT|extract arch/a.kwd 1 new.txt
delete ARCHIVE INDEX|delete arch/a.kwd -1
store ARCHIVE_DIR|store arch
export ARCHIVE FOLDER|export arch/a.kwd
export ARCHIVE FOLDER|export arch/a.kwd f g
diff ARCHIVE|diff
diff ARCHIVE|diff arch/a.kwd 0 0 0
diff ARCHIVE|diff arch/a.kwd 1
diff ARCHIVE|diff arch/a.kwd 0 1
diff ARCHIVE|diff arch/a.kwd x
diff ARCHIVE|diff arch/a.kwd --context
diff ARCHIVE|diff arch/a.kwd 0 0 --context x
diff ARCHIVE|diff arch/a.kwd --frobnicate
scan ARCHIVE_DIR|scan arch --wach
EOF
# Other failures: status 1 and one line.
while IFS='|' read -r args; do
  # shellcheck disable=SC2086
  if expect 1 "kwarc $args" $args; then
    [ "$(wc -l <err.txt)" -eq 1 ] || { fail "kwarc $args: not one line"; cat err.txt; }
  fi
done <<'EOF'
list missing.kwd
diff missing.kwd
export missing.kwd folder
diff arch/a.kwd
EOF

# Export.
printf 'first\n' > v0.txt; printf 'second\n' > v1.txt; head -c 5000 /dev/urandom > v2.txt; printf 'fourth\n' > v3.txt
store_versions arch Report.txt v0.txt v1.txt v2.txt v3.txt
kw delete arch/Report.kwd 1 || fail "delete"
# The kept versions, oldest first, and their times.
kept=(v0.txt v2.txt v3.txt)
times=("2024-03-01 10:11:00 UTC" "2024-03-03 10:13:00 UTC" "2024-03-04 10:14:00 UTC")
# check_export FOLDER: the last export put the kept versions there, one line each.
check_export() {
  [ "$(wc -l <out.txt)" -eq 3 ] || { fail "export printed $(wc -l <out.txt) lines"; cat out.txt; }
  for i in 0 1 2; do
    local name
    name=$(sed -n "s/^$i .*[\\/]\\([^\\/]*\\)$/\\1/p" out.txt)
    case "$name" in "Report "*.txt) ;; *) fail "export named version $i '$name'"; continue ;; esac
    same "$1/$name" "${kept[$i]}"
    [ "$(mtime "$1/$name")" = "$(date -d "${times[$i]}" +%s)" ] || fail "$name has the wrong time"
  done
}
expect 0 "export into a new folder" export arch/Report.kwd out/nested && check_export out/nested
[ "$(ls out/nested | wc -l)" -eq 3 ] || { fail "export left other files"; ls out/nested; }
mkdir first && cp -p out/nested/* first/
# What a killed export left (a file of its own) goes; a user's files stay.
head -c 5000 /dev/urandom > out/nested/kwx1A2B.kwj
printf 'theirs' > out/nested/kwx1.tmp
expect 0 "export again into the same folder" export arch/Report.kwd out/nested && check_export out/nested
[ ! -e out/nested/kwx1A2B.kwj ] || fail "a killed export's file was left"
[ "$(cat out/nested/kwx1.tmp)" = theirs ] || fail "a user's file was touched"
rm out/nested/kwx1.tmp
[ "$(ls out/nested | wc -l)" -eq 6 ] || { fail "a second export replaced files"; ls out/nested; }
for f in first/*; do same "$f" "out/nested/$(basename "$f")"; done
printf 'x' > afile
expect 1 "export into a file" export arch/Report.kwd afile
has err.txt "afile"

# A damaged archive: the patch of version 1 (v2.txt) is spoilt, so it
# and everything older cannot be rebuilt; the newest still can.
cp arch/Report.kwd damaged.kwd
kw info damaged.kwd >info.txt
offset=$(sed -n 's/^segment at \([0-9]*\): .*(written), .*/\1/p' info.txt | tail -n 1)
[ -n "$offset" ] || { fail "no kept older segment in info"; cat info.txt; }
# Its first operation becomes a copy from far beyond the end of its base.
printf '\000\000\021\143\360\377\377\177\020\000\000\000' |
  dd of=damaged.kwd bs=1 seek=$((offset + 536)) conv=notrunc 2>/dev/null
expect 1 "export a damaged archive" export damaged.kwd dout
[ "$(wc -l <out.txt)" -eq 1 ] && has out.txt "^2 " || { fail "damaged export wrote $(wc -l <out.txt) files"; cat out.txt; }
[ "$(ls dout | wc -l)" -eq 1 ] || { fail "damaged export left other files"; ls dout; }
for f in dout/*; do same "$f" v3.txt; done
has err.txt "version 1 "; has err.txt "version 0 "; lacks err.txt "version 2 "
head -c 4700 arch/Report.kwd > cut.kwd
expect 1 "export an archive cut short" export cut.kwd cout
[ ! -s out.txt ] || fail "a cut archive exported something"
[ -z "$(ls cout 2>/dev/null)" ] || { fail "a cut archive left files"; ls cout; }

# Files that are no archive, and an archive with bytes after its newest
# segment: every command that reads one says so in one line, and prints
# nothing on standard output.
printf 'PK\003\004' > notes.zip; head -c 6000 /dev/urandom >> notes.zip
printf 'a text file\n' > plain.txt
cp arch/Report.kwd trailing.kwd; printf '12345678' >> trailing.kwd
for f in notes.zip plain.txt trailing.kwd; do
  for c in "list $f" "info $f" "extract $f 0 never.txt" "export $f never" "verify $f" "diff $f 0 1" "delete $f 0"; do
    # shellcheck disable=SC2086
    expect 1 "$c" $c || continue
    # info shows what can be read of a damaged archive, then what is wrong.
    [ "$c" = "info $f" ] && [ "$f" = trailing.kwd ] && { has err.txt "follow the newest segment"; continue; }
    [ ! -s out.txt ] || { fail "$c printed on standard output"; cat out.txt; }
    [ "$(wc -l <err.txt)" -eq 1 ] || { fail "$c said $(wc -l <err.txt) lines"; cat err.txt; }
    case $f in
      trailing.kwd) [ "$c" = "delete $f 0" ] || has err.txt "follow the newest segment" ;;
      *) [ "${c%% *}" = delete ] || has err.txt "not an archive file" ;;
    esac
  done
  [ ! -e never.txt ] && [ ! -e never ] || fail "a command on $f left a file"
done
cmp -s trailing.kwd <(cat arch/Report.kwd; printf '12345678') || fail "delete changed a damaged archive"

# "--" ends the options: a name that starts with "-" is a name.
printf 'dashed\n' > -dashed.txt
expect 0 "store a name after --" store dashes -- -dashed.txt && has out.txt "^-dashed.kwd$"
expect 0 "list a name after --" list -- dashes/-dashed.kwd && has out.txt "^0 -dashed.txt "

# A catalog that cannot be read: one line, the file and the cause.
mkdir -p spoilt && printf 'no catalog at all' > spoilt/Keepwrt.kwl
expect 1 "catalog of an unreadable catalog" catalog spoilt
[ "$(wc -l <err.txt)" -eq 1 ] && has err.txt "Keepwrt.kwl: cannot be read" || { fail "not one line"; cat err.txt; }
[ ! -s out.txt ] || fail "an unreadable catalog printed something"

# Stored version names never lead outside the folder.
while IFS= read -r stored; do
  rm -rf names && mkdir -p names/a/b && cp arch/a.kwd names/a.kwd
  { printf '%s' "$stored" | iconv -f UTF-8 -t UTF-16LE; printf '\0\0'; } |
    dd of=names/a.kwd bs=1 seek=$((4096 + 8)) conv=notrunc 2>/dev/null
  before=$(cd names && find . | sort)
  expect 0 "export a version named '$stored'" export names/a.kwd names/a/b/out
  after=$(cd names && find . | grep -v '^\./a/b/out' | sort)
  [ "$after" = "$before" ] || { fail "'$stored' wrote outside the folder"; find names; }
  [ "$(ls names/a/b/out | wc -l)" -eq 1 ] || { fail "'$stored' exported $(ls names/a/b/out | wc -l) files"; find names; }
done <<'EOF'
../../evil.txt
..\..\evil.txt
..
/tmp/evil.txt
C:\evil.txt
\\server\share
EOF

# Diff: a table of version pairs and context sizes, checked against diff -u.
seq 1 30 > d0.txt
sed 's/^5$/five/; s/^20$/twenty/' d0.txt > d1.txt
{ sed '1,3d; s/^25$/xxv/' d1.txt; printf 'no end of line'; } > d2.txt
store_versions darch Notes.txt d0.txt d1.txt d2.txt
while read -r i j context; do
  args=(diff darch/Notes.kwd); [ "$i" = - ] || args+=("$i"); [ "$j" = - ] || args+=("$j")
  [ "$context" = - ] || args+=(--context "$context")
  ii=${i/-/1}; jj=${j/-/2}
  expect 0 "kwarc ${args[*]}" "${args[@]}" || continue
  diff -U "${context/-/3}" "d$ii.txt" "d$jj.txt" | tail -n +3 > want.txt
  tail -n +3 out.txt > got.txt
  cmp -s want.txt got.txt || { fail "kwarc ${args[*]}: not as diff -u"; diff want.txt got.txt; }
  has out.txt "^--- Notes.txt (version $ii)	2024-03-0$((ii + 1))T10:1$((ii + 1)):00Z$"
  has out.txt "^+++ Notes.txt (version $jj)	2024-03-0$((jj + 1))T10:1$((jj + 1)):00Z$"
done <<'EOF'
- - -
0 - -
0 1 -
1 0 -
0 2 -
0 2 0
0 2 1
0 2 10
2 0 5
EOF
expect 0 "diff of one version with itself" diff darch/Notes.kwd 1 1
[ ! -s out.txt ] || { fail "identical texts printed something"; cat out.txt; }

# Documents that are not text, or too large, are compared whole.
{ printf 'head\0'; seq 1 100; } > b0.bin; { printf 'head\0'; seq 1 101; } > b1.bin
store_versions barch Blob.bin b0.bin b1.bin
expect 0 "diff of binary versions" diff barch/Blob.kwd
has out.txt "^Versions 0 and 1 differ: $(wc -c <b0.bin) and $(wc -c <b1.bin) bytes$"
[ "$(wc -l <out.txt)" -eq 1 ] || fail "binary diff is not one line"
expect 0 "diff of one binary version with itself" diff barch/Blob.kwd 1 1
has out.txt "^Versions 1 and 1 are identical: $(wc -c <b1.bin) bytes$"
yes 'a line of text' | head -c $((65 * 1024 * 1024)) > big.txt
store_versions bigarch Big.txt big.txt
expect 0 "diff of a large text" diff bigarch/Big.kwd 0 0
has out.txt "^Versions 0 and 0 are identical: $((65 * 1024 * 1024)) bytes$"
rm -rf big.txt bigarch
# Invalid UTF-8 is no text where the narrow encoding is UTF-8.
if [ $# -eq 1 ]; then
  printf 'caf\351\n' > u0.txt; printf 'caf\351!\n' > u1.txt
  store_versions uarch Latin.txt u0.txt u1.txt
  expect 0 "diff of invalid UTF-8" diff uarch/Latin.kwd
  has out.txt "^Versions 0 and 1 differ: 5 and 6 bytes$"
fi

finish
