#!/usr/bin/env bash
# Runs a command on a display of its own: Xvfb picks a free display number
# itself (-displayfd), so runs started at the same moment never share one,
# as xvfb-run -a can when two look for a free number at once.
#   xvfb-run.sh COMMAND [ARGUMENTS...]
set -u
fifo_dir=$(mktemp -d) || exit 1
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 "${KW_XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
  3>"$fifo_dir/display" >"$fifo_dir/xvfb.log" 2>&1 &
xvfb=$!
display=""
read -r -t 30 display <"$fifo_dir/display"
if [ -z "$display" ]; then
  echo "xvfb-run.sh: Xvfb did not start" >&2
  cat "$fifo_dir/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null
  exit 1
fi
DISPLAY=":$display" "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
