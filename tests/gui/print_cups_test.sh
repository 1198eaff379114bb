#!/usr/bin/env bash
# Prints the harness's catalog through the real Page Setup and print dialogs to
# a printer of a private CUPS scheduler, started and stopped here, whose
# backend keeps the PostScript; then counts the pages.
#   print_cups_test.sh HARNESS WINE_RUN XVFB_RUN
# Exits 77 (skipped) where no scheduler can run.
set -u
harness=$1 winerun=$2 xvfb=$3

for tool in cupsd lpadmin lpstat; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
[ "$(id -u)" -eq 0 ] || { echo "skipped: the scheduler runs only as root here"; exit 77; }
serverbin=/usr/lib/cups
[ -d "$serverbin/filter" ] || { echo "skipped: no CUPS programs in $serverbin"; exit 77; }

work=$(mktemp -d)
chmod 755 "$work"  # the backend runs as lp and writes below
cupsd_pid=""
cleanup() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  [ -f "$work/log/error_log" ] && tail -n 20 "$work/log/error_log"
  exit 1
}

mkdir -p "$work/spool" "$work/cache" "$work/state" "$work/tmp" "$work/log" "$work/out" "$work/bin/backend"
chmod 777 "$work/out"
for d in filter daemon cgi-bin notifier monitor driver; do
  [ -e "$serverbin/$d" ] && ln -s "$serverbin/$d" "$work/bin/$d"
done
# The one backend: it keeps what it is sent in the folder its URI names.
cat > "$work/bin/backend/kwcapture" <<'EOF'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct kwcapture "Unknown" "Keepwrite print capture"'; exit 0; }
dir=${DEVICE_URI#kwcapture:}
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$dir/job-$1.prn"
EOF
chmod 755 "$work/bin/backend/kwcapture"
sock="$work/cups.sock"
cat > "$work/cups-files.conf" <<EOF
ServerRoot $work
ServerBin $work/bin
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
TempDir $work/tmp
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
EOF
cat > "$work/cupsd.conf" <<EOF
Listen $sock
Browsing No
WebInterface No
LogLevel warn
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
EOF

timeout 280 cupsd -f -c "$work/cupsd.conf" -s "$work/cups-files.conf" &
cupsd_pid=$!
# lpstat answers 0 either way; only its text tells.
timeout 20 sh -c "until lpstat -h '$sock' -r 2>/dev/null | grep -qx 'scheduler is running'; do sleep 0.1; done" ||
  fail "the scheduler did not start"
lpadmin -h "$sock" -p KWCapture -E -v "kwcapture:$work/out" 2>"$work/lpadmin.err" || fail "no printer could be added: $(cat "$work/lpadmin.err")"
export CUPS_SERVER=$sock

# Runs the harness, waits until the scheduler has handed the job to the
# backend, and answers the pages of the newest job (0 when there is none).
run=0
print() {
  run=$((run + 1))
  timeout 120 "$xvfb" "$winerun" "$harness" --printer KWCapture "$@" \
    > "$work/harness-$run.out" 2>&1
  status=$?
  timeout 30 sh -c "while [ -n \"\$(lpstat -h '$sock' -o 2>/dev/null)\" ]; do sleep 0.1; done" ||
    fail "the job did not finish"
  cat "$work/harness-$run.out" >&2
  newest=$(ls -t "$work/out" | head -n 1)
  if [ -n "$newest" ]; then
    pages=$(grep -c '^%%Page:' "$work/out/$newest")
    rm -f "$work/out/$newest"
  else
    pages=0
  fi
  return $status
}

print || fail "printing all pages did not run to the end"
all=$pages
[ "$all" -ge 3 ] || fail "all pages: $all pages, expected at least 3"

print --pages 2-2 || fail "printing page 2 did not run to the end"
[ "$pages" -eq 1 ] || fail "pages 2 to 2: $pages pages"

print --pages 2-999 || fail "printing pages 2 on did not run to the end"
[ "$pages" -eq $((all - 1)) ] || fail "pages 2 on: $pages pages of $all"

print --margins 500,250,500,500 || fail "printing with page setup did not run to the end"
grep -q '^margins 500 250 500 500, printer chosen' "$work/harness-$run.out" ||
  fail "the page setup dialog did not keep the margins"
[ "$pages" -ge 1 ] && [ "$pages" -le "$all" ] || fail "smaller margins: $pages pages of $all"

echo "print_cups_test: $all pages in all; the range and the page setup printed as chosen"
