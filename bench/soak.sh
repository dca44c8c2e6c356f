#!/usr/bin/env bash
# A real-time soak of the whole program (not part of CI): the monitor with
# four simulated oximeters for MINUTES (default 10). Every 10 s it samples
# the monitor's resident memory; across the run it unplugs and replugs the
# devices 20 times (one simulator at a time, in turn) and counts the
# monitor's open file descriptors after each replug, once the device is
# found again.
#
#   bench/soak.sh [MINUTES] [BIN_DIR]
#
# BIN_DIR holds spo2 and oximeter-sim; without it the script builds them
# into build/bench.
#
# Reports the growth of resident memory after the first minute (target
# <= 1 MiB) and the open descriptors before the first and after the last
# replug (target: no more). Without a display it runs itself under Xvfb.
set -euo pipefail

minutes=${1:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${2:-}
[ -n "$bin" ] || bin=$("$root/bench/build_programs.sh" spo2 oximeter-sim)
for program in spo2 oximeter-sim; do
  if [ ! -x "$bin/$program" ]; then
    echo "soak.sh: $bin/$program is missing" >&2
    exit 1
  fi
done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$minutes" "$bin"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/spo2-soak.XXXXXX")
ports=$work/ports
mkdir -p "$ports" "$work/program" "$work/home"
declare -A sims=()
monitor=
stop() {
  [ -n "$1" ] && kill -0 "$1" 2>/dev/null || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  trap - EXIT INT TERM HUP
  stop "$monitor"
  for pid in "${sims[@]}"; do stop "$pid"; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A private program directory whose SpO2.ini names the language (UTF-16LE,
# byte order mark, CR LF), so no language dialog appears.
cp "$bin/spo2" "$work/program/"
cp -r "$bin/Locale" "$work/program/"
printf '\n[General]\nlanguage=English.lng\n\n' | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE |
  { printf '\xff\xfe'; cat; } >"$work/program/SpO2.ini"

plug() {
  local n=$1
  "$bin/oximeter-sim" --port-dir "$ports" --port "$n" >/dev/null &
  sims[$n]=$!
  for _ in $(seq 50); do [ -L "$ports/COM$n" ] && return 0; sleep 0.1; done
  echo "soak.sh: the simulator on COM$n did not start" >&2
  exit 1
}
# Killing the simulator closes its pseudo-terminal: the reader sees a
# hang-up, as when the cable is pulled. The monitor then offers the ended
# session for saving; the soak declines with the dialog's Cancel button
# (Escape is no answer there), where the user's click would go, and
# confirms dropping the data in the message box that follows (untitled;
# Return takes its default answer).
SAVE_CANCEL_X=472
SAVE_CANCEL_Y=415
# The message box: the one untitled visible window that is neither the
# root nor one of the toolkit's 1 x 1 helper windows.
message_box() {
  local w width
  for w in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
    width=$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ { split($2, g, "x"); print g[1] }')
    if [ -n "$width" ] && [ "$width" -gt 1 ] && [ "$width" -lt 1000 ]; then
      echo "$w"
      return
    fi
  done
}
unplug() {
  stop "${sims[$1]}"
  rm -f "$ports/COM$1"
  local dialog box
  dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Save data at view' 2>/dev/null | head -1) ||
    { echo "soak.sh: no save question after unplugging COM$1" >&2; return 0; }
  xdotool mousemove --window "$dialog" "$SAVE_CANCEL_X" "$SAVE_CANCEL_Y" click 1 2>/dev/null || true
  for _ in $(seq 50); do
    box=$(message_box)
    [ -n "$box" ] && xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
    xdotool search --onlyvisible --name '^Save data at view' >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  echo "soak.sh: the save question after unplugging COM$1 did not go" >&2
}
live_devices() { ls -l "/proc/$monitor/fd" 2>/dev/null | grep -c /dev/pts/ || true; }
open_fds() { ls "/proc/$monitor/fd" 2>/dev/null | wc -l; }
rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$monitor/status"; }
wait_devices() {
  for _ in $(seq 300); do [ "$(live_devices)" -ge "$1" ] && return 0; sleep 0.1; done
  return 1
}

for n in 1 2 3 4; do plug "$n"; done
HOME=$work/home SPO2_PORT_DIR=$ports "$work/program/spo2" >/dev/null 2>&1 &
monitor=$!
timeout 20 xdotool search --sync --onlyvisible --name '^SPO2 v0.92$' >/dev/null ||
  { echo "soak.sh: the monitor's window was not shown" >&2; exit 1; }
wait_devices 4 || { echo "soak.sh: the monitor did not find all four devices" >&2; exit 1; }

total=$((minutes * 60))
cycles=20
# The replugs are spread over the run from 30 s on, so the first save
# question (the toolkit loads its dialog machinery once, about 10 MiB) falls
# in the first minute and the memory figures after it see sessions end and
# start.
cycle_every=$(((total - 30) / (cycles + 1)))
[ "$cycle_every" -ge 10 ] || cycle_every=10
fds_start=
fds_after=()
rss_minute=
rss_last=
rss_max=0
lost=0
start=$(date +%s)
next_sample=$start
next_cycle=$((start + 30))
cycle=0
echo "soak: ${minutes} min, four simulated oximeters, $cycles unplug/replug cycles ($bin)"
while :; do
  now=$(date +%s)
  elapsed=$((now - start))
  [ "$elapsed" -ge "$total" ] && break
  kill -0 "$monitor" 2>/dev/null || { echo "soak.sh: the monitor ended" >&2; exit 1; }
  if [ "$now" -ge "$next_sample" ]; then
    rss=$(rss_kib)
    printf '  %4d s  RSS %6d KiB  fds %3d  devices %d\n' "$elapsed" "$rss" "$(open_fds)" "$(live_devices)"
    if [ "$elapsed" -ge 60 ] && [ -z "$rss_minute" ]; then rss_minute=$rss; fi
    [ "$rss" -gt "$rss_max" ] && rss_max=$rss
    rss_last=$rss
    # Descriptors settle a few seconds after start; the baseline is the
    # last sample before the first unplug.
    [ "$cycle" -eq 0 ] && fds_start=$(open_fds)
    next_sample=$((next_sample + 10))
  fi
  if [ "$cycle" -lt "$cycles" ] && [ "$now" -ge "$next_cycle" ]; then
    n=$((cycle % 4 + 1))
    unplug "$n"
    # The monitor closes the session of the lost device...
    for _ in $(seq 100); do [ "$(live_devices)" -le 3 ] && break; sleep 0.1; done
    plug "$n"
    # ...and finds it again.
    if wait_devices 4; then fds_after+=("$(open_fds)"); else lost=$((lost + 1)); fi
    cycle=$((cycle + 1))
    next_cycle=$((next_cycle + cycle_every))
  fi
  sleep 1
done

verdict() { awk -v m="$1" -v t="$2" 'BEGIN { print (m <= t) ? "ok" : "MISSED" }'; }
growth=$(( ${rss_last:-0} - ${rss_minute:-${rss_last:-0}} ))
sleep 5
fds_end=$(open_fds)
printf '%-52s %12s %14s\n' "Figure" "measured" "target"
printf '%-52s %8d KiB %14s  %s\n' "RSS growth after the first minute (last - at 1 min)" "$growth" "<= 1024 KiB" "$(verdict "$growth" 1024)"
printf '%-52s %8d KiB\n' "RSS peak" "$rss_max"
printf '%-52s %12s %14s  %s\n' "open fds before the first / after $cycle replugs" "$fds_start / $fds_end" "no growth" "$(verdict "$fds_end" "$fds_start")"
echo "  fds after each replug: ${fds_after[*]:-none}"
[ "$lost" -eq 0 ] || echo "  devices not found again after a replug: $lost"
