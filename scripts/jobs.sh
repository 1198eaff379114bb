#!/usr/bin/env bash
# Prints how many build or test jobs this machine can take at once: one per
# core, but no more than the available memory holds at about 1.5 GiB a job
# (a sanitizer build or a Wine test program needs that much). KW_JOBS, when
# set, is taken as it is.
if [ -n "${KW_JOBS:-}" ]; then echo "$KW_JOBS"; exit 0; fi
cores=$(nproc 2>/dev/null || echo 1)
kib=$(awk '/^MemAvailable:/ {print $2; exit}' /proc/meminfo 2>/dev/null)
jobs=$cores
if [ -n "$kib" ]; then
  by_memory=$((kib / (1536 * 1024)))
  [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
fi
[ "$jobs" -lt 1 ] && jobs=1
echo "$jobs"
