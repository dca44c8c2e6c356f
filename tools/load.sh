#!/usr/bin/env bash
# Loads the machine the way a busy user's PC is loaded, for running the tests
# or the monitor beside it: two busy loops, and with --disk a writer of
# synchronous direct writes (hundreds of MB over and over) in a temporary
# directory. Runs until stopped (Ctrl-C) or for the seconds given.
#   tools/load.sh                  two busy loops
#   tools/load.sh --disk           and the disk writer
#   tools/load.sh --disk 600       for ten minutes
#   tools/load.sh & ./test.sh; kill %1
set -euo pipefail
disk=0
seconds=0
for arg in "$@"; do
  case "$arg" in
    --disk) disk=1 ;;
    ''|*[!0-9]*) echo "usage: tools/load.sh [--disk] [SECONDS]" >&2; exit 2 ;;
    *) seconds=$arg ;;
  esac
done

work=$(mktemp -d "${TMPDIR:-/tmp}/spo2-load.XXXXXX")
pids=()
stop() {
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 0' INT TERM

for _ in 1 2; do
  ( while :; do :; done ) &
  pids+=($!)
done
if [ "$disk" = 1 ]; then
  ( while :; do
      dd if=/dev/zero of="$work/load" bs=1M count=256 oflag=direct,dsync conv=notrunc status=none 2>/dev/null ||
        dd if=/dev/zero of="$work/load" bs=1M count=256 oflag=dsync conv=notrunc status=none
    done ) &
  pids+=($!)
fi
echo "load running (pids ${pids[*]}); Ctrl-C ends it" >&2
# Waiting in the shell itself, so that a signal ends the script at once.
if [ "$seconds" -gt 0 ]; then
  sleep "$seconds" &
  pids+=($!)
  wait $!
else
  wait
fi
