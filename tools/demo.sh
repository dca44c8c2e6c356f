#!/usr/bin/env bash
# Starts the monitor with three simulated oximeters, so that it can be seen
# at work without hardware:
#   device on COM1  steady readings
#   device on COM2  drifts into an SpO2 alarm two seconds after it is found,
#                   recovers after a minute and drifts down again
#   device on COM3  weak pulse signal, with spells of the probe off the finger
#                   long enough for the "Check probe" alarm
# The simulators sit on ports of a private directory (SPO2_PORT_DIR) and end
# with the monitor, also on Ctrl-C.
#
#   tools/demo.sh BIN_DIR     (BIN_DIR holds spo2 and oximeter-sim;
#                              ./run.sh --demo builds them and calls this)
set -euo pipefail

bin=${1:?usage: tools/demo.sh BIN_DIR}
for program in spo2 oximeter-sim; do
  if [ ! -x "$bin/$program" ]; then
    echo "demo: $bin/$program is missing; build first (tools/build.sh plain)" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/spo2-demo.XXXXXX")
ports=$work/ports
mkdir "$ports"
sims=()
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
trap 'exit 129' HUP

# The values of each device over two hours, one line each: SECONDS SPO2 PULSE
# [probe-off]. The simulators count the seconds from the moment the monitor
# opens their port, so the story starts when the window opens, however long
# the language choice of a first start took. The pulse rate changes every
# second, as a real one does.
awk 'BEGIN {
  split("72 74 73 75 74 72 71 73", beat)
  for (t = 0; t < 7200; t++)
    printf "%d %d %d\n", t, 97 + (t % 3 > 0), beat[t % 8 + 1]
}' >"$work/steady.txt"

# Starts at 98, then falls below the alarm limit of 70 within a second,
# stays there for a minute, recovers for half a minute and falls again.
awk 'BEGIN {
  for (c = 0; c < 7200; c += 90) {
    if (c == 0) print "0 98 84\n1 97 86"; else printf "%d 96 86\n%d 97 85\n", c, c + 1
    printf "%.1f 90 92\n%.1f 80 100\n%.1f 67 112\n", c + 2, c + 2.3, c + 2.6
    for (k = 3; k < 60; k++) printf "%d %d %d\n", c + k, 64 + k % 5, 110 + k % 7
    printf "%d 78 104\n%d 88 96\n", c + 60, c + 62
    for (k = 64; k < 90; k++) printf "%d %d %d\n", c + k, 95 + k % 3, 84 + k % 4
  }
}' >"$work/alarm.txt"

# A weak signal: a small wave and a low bar, SpO2 94 or 95 after the first
# seconds; every minute the probe is off the finger for twenty seconds, long
# enough for the technical alarm "Check probe" (after 10 s) to show for ten.
awk 'BEGIN {
  for (c = 0; c < 7200; c += 60) {
    for (k = 0; k < 12; k++) printf "%d %d %d\n", c + k, c + k < 6 ? 97 + k % 2 : 94 + k % 2, 64 + k % 3
    printf "%d 0 0 probe-off\n", c + 12
    for (k = 32; k < 60; k++) printf "%d %d %d\n", c + k, 94 + k % 2, 64 + k % 3
  }
}' >"$work/weak.txt"

sim() {
  local port=$1
  shift
  "$bin/oximeter-sim" --port-dir "$ports" --port "$port" --clock-from-open "$@" >/dev/null &
  sims+=($!)
}
sim 1 --script "$work/steady.txt"
sim 2 --script "$work/alarm.txt"
sim 3 --script "$work/weak.txt" --signal 20

# The monitor looks for devices as soon as its window opens: the ports must
# be there by then.
for n in 1 2 3; do
  for _ in $(seq 50); do
    [ -L "$ports/COM$n" ] && break
    sleep 0.1
  done
  if [ ! -L "$ports/COM$n" ]; then
    echo "demo: the simulated device on COM$n did not start" >&2
    exit 1
  fi
done

echo "Demo: simulated oximeters on COM1 (steady), COM2 (drifts into an SpO2 alarm)"
echo "and COM3 (weak signal, probe-off spells). Close the window or press Ctrl-C to end."
SPO2_PORT_DIR=$ports "$bin/spo2" &
monitor=$!
status=0
wait "$monitor" || status=$?
monitor=
exit "$status"
