#!/usr/bin/env bash
# The whole program at work: the real monitor with four simulated oximeters
# for SECONDS (default 60), once at 60 frames a second and once at 349 (the
# most a 19200-baud line carries), and beside it, in the same run, the bare
# wx reference program (bench/reference_views.cpp) at the same rates: the
# one that leaves painting to the toolkit at the same time as the monitor,
# the one that forces a paint per frame after it. Prints
# the monitor's start-up time to its window being shown, its CPU time as a
# share of one core, its peak memory, and the ratio monitor / reference,
# against the reference that forces a paint cycle per frame and against the
# one that leaves painting to the toolkit (bench/reference_views.cpp).
#
#   bench/monitor.sh [SECONDS] [BIN_DIR]
#
# BIN_DIR holds spo2, oximeter-sim and reference_views; without it the
# script builds them into build/bench (installing what is missing first).
# Without a display the script runs itself under Xvfb.
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${2:-}
[ -n "$bin" ] || bin=$("$root/bench/build_programs.sh" spo2 oximeter-sim reference_views)
for program in spo2 oximeter-sim reference_views; do
  if [ ! -x "$bin/$program" ]; then
    echo "monitor.sh: $bin/$program is missing; build with -DSPO2_BUILD_BENCH=ON" >&2
    exit 1
  fi
done
for tool in xdotool xvfb-run; do
  command -v "$tool" >/dev/null || { echo "monitor.sh: $tool is needed" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$seconds" "$bin"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/spo2-monitor.XXXXXX")
pids=()
stop() {
  [ -n "$1" ] && kill -0 "$1" 2>/dev/null || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  trap - EXIT INT TERM HUP
  for pid in "${pids[@]}"; do stop "$pid"; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A private copy of the program directory whose SpO2.ini already names the
# language, so the first-start language dialog does not appear. The file is
# UTF-16LE with a byte order mark and CR LF, as the program writes it.
program=$work/program
mkdir -p "$program" "$work/home"
cp "$bin/spo2" "$program/"
cp -r "$bin/Locale" "$program/"
printf '\n[General]\nlanguage=English.lng\n\n' | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE |
  { printf '\xff\xfe'; cat; } >"$program/SpO2.ini"

clk=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now() { date +%s.%N; }

# Runs the monitor with four simulators at rate; prints
# "startup_s cpu_share peak_kib".
run_monitor() {
  local rate=$1 ports=$work/ports-$1
  mkdir "$ports"
  local sims=()
  for n in 1 2 3 4; do
    "$bin/oximeter-sim" --port-dir "$ports" --port "$n" --baud 19200 --rate "$rate" >/dev/null &
    sims+=($!)
    pids+=($!)
  done
  for n in 1 2 3 4; do
    for _ in $(seq 50); do [ -L "$ports/COM$n" ] && break; sleep 0.1; done
    [ -L "$ports/COM$n" ] || { echo "monitor.sh: the simulator on COM$n did not start" >&2; exit 1; }
  done
  # A run ended by a signal keeps its sessions' journals, and the next start
  # would offer them before looking for devices: every run starts without.
  rm -rf "$program/Data"
  local t0 t1 monitor
  t0=$(now)
  HOME=$work/home SPO2_PORT_DIR=$ports "$program/spo2" >/dev/null 2>&1 &
  monitor=$!
  pids+=($monitor)
  timeout 20 xdotool search --sync --onlyvisible --name '^SPO2 v0.92$' >/dev/null ||
    { echo "monitor.sh: the monitor's window was not shown" >&2; exit 1; }
  t1=$(now)
  # Measure once detection has found all four devices: a reader holds each
  # simulator's pseudo-terminal open.
  for _ in $(seq 100); do
    [ "$(ls -l /proc/$monitor/fd 2>/dev/null | grep -c /dev/pts/)" -ge 4 ] && break
    sleep 0.1
  done
  local c0 c1 w0 w1
  c0=$(cpu_ticks "$monitor"); w0=$(now)
  sleep "$seconds"
  c1=$(cpu_ticks "$monitor"); w1=$(now)
  local peak
  peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$monitor/status")
  local devices
  devices=$(ls -l /proc/$monitor/fd 2>/dev/null | grep -c /dev/pts/ || true)
  stop "$monitor"
  for pid in "${sims[@]}"; do stop "$pid"; done
  awk -v t0="$t0" -v t1="$t1" -v c0="$c0" -v c1="$c1" -v w0="$w0" -v w1="$w1" \
      -v clk="$clk" -v peak="$peak" -v dev="$devices" \
      'BEGIN { printf "%.3f %.4f %d %d\n", t1 - t0, (c1 - c0) / clk / (w1 - w0), peak, dev }'
}

# Runs the reference at rate with the given paint mode; prints its CPU share
# over the same span.
run_reference() {
  local rate=$1 paint=$2 ref
  "$bin/reference_views" --rate "$rate" --seconds $((seconds + 30)) --paint "$paint" &
  ref=$!
  pids+=($ref)
  timeout 20 xdotool search --sync --onlyvisible --name '^reference views$' >/dev/null ||
    { echo "monitor.sh: the reference's window was not shown" >&2; exit 1; }
  sleep 1
  local c0 c1 w0 w1
  c0=$(cpu_ticks "$ref"); w0=$(now)
  sleep "$seconds"
  c1=$(cpu_ticks "$ref"); w1=$(now)
  stop "$ref"
  awk -v c0="$c0" -v c1="$c1" -v w0="$w0" -v w1="$w1" -v clk="$clk" \
      'BEGIN { printf "%.4f\n", (c1 - c0) / clk / (w1 - w0) }'
}

echo "whole program, ${seconds} s per run, four simulated oximeters ($bin)"
printf '%-44s %14s %14s\n' "Figure" "measured" "target"
verdict() { awk -v m="$1" -v t="$2" 'BEGIN { print (m <= t) ? "ok" : "MISSED" }'; }
for rate in 60 349; do
  # The reference that leaves painting to the toolkit runs beside the
  # monitor, over the same seconds: on a shared machine the load drifts by
  # more than the difference between the two, and it then weighs on both.
  run_reference "$rate" coalesced >"$work/coalesced-$rate" &
  beside=$!
  read -r startup share peak devices < <(run_monitor "$rate")
  wait "$beside"
  coalesced=$(cat "$work/coalesced-$rate")
  forced=$(run_reference "$rate" forced)
  ratio=$(awk -v a="$share" -v b="$forced" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 99 }')
  ratioCoalesced=$(awk -v a="$share" -v b="$coalesced" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 99 }')
  printf '%-44s %12.3f s %14s  %s\n' "start-up to window shown ($rate/s)" "$startup" "<= 1 s" "$(verdict "$startup" 1)"
  printf '%-44s %12.1f %% %14s\n' "monitor CPU, one core ($rate/s, $devices devices)" "$(awk -v s="$share" 'BEGIN { print s * 100 }')" ""
  printf '%-44s %12.1f %% %14s\n' "reference CPU, paint forced ($rate/s)" "$(awk -v s="$forced" 'BEGIN { print s * 100 }')" ""
  printf '%-44s %12.1f %% %14s\n' "reference CPU, paint coalesced ($rate/s)" "$(awk -v s="$coalesced" 'BEGIN { print s * 100 }')" ""
  printf '%-44s %14s %14s  %s\n' "ratio monitor / reference forced ($rate/s)" "$ratio" "<= 1.0" "$(verdict "$ratio" 1)"
  printf '%-44s %14s %14s  %s\n' "ratio monitor / reference coalesced ($rate/s)" "$ratioCoalesced" "<= 1.0" "$(verdict "$ratioCoalesced" 1)"
  printf '%-44s %10d KiB %14s\n' "monitor peak memory, VmHWM ($rate/s)" "$peak" ""
done
