#!/usr/bin/env bash
# A central station at its design load, in one run on this machine: a real
# mosquitto on 127.0.0.1, a real central's model without a window
# (central_probe: the CentralModel and MQTT client of `spo2 --central`), one
# real headless monitor (`spo2 --headless`, bed00) with four simulated
# oximeters, and the other 24 monitors of four devices each as a load that
# speaks the same protocol through the same publisher (site_load): 25
# monitors x 4 devices. Prints a table of
#   alarm raised at a monitor -> in the central's model: p50, p99, max
#   a frozen monitor (SIGSTOP) -> not current at the central
#   a crashed monitor (kill -9) -> offline at the central (its last will)
#   records lost after 10 kill -9 / restart cycles of the broker
#   CPU as a share of one core: the central, the broker, the headless
#   monitor, the load
#
#   bench/central.sh [SECONDS] [BIN_DIR]
#
# SECONDS (default 30) is the span the latency and CPU are measured over.
# BIN_DIR holds spo2, oximeter-sim, site_load and central_probe; without it
# the script builds them into build/bench.
set -euo pipefail

seconds=${1:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${2:-}
[ -n "$bin" ] || bin=$("$root/bench/build_programs.sh" spo2 oximeter-sim site_load central_probe)
for program in spo2 oximeter-sim site_load central_probe; do
  [ -x "$bin/$program" ] || { echo "central.sh: $bin/$program is missing" >&2; exit 1; }
done
command -v mosquitto >/dev/null || { echo "central.sh: mosquitto is needed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/spo2-central-bench.XXXXXX")
pids=()
cleanup() {
  trap - EXIT INT TERM HUP
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -CONT "${pids[i]}" 2>/dev/null || true
    kill "${pids[i]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

site=bench
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
{
  echo "listener $port 127.0.0.1"
  echo "allow_anonymous true"
  echo "persistence false"
  echo "set_tcp_nodelay true"
  echo "max_queued_messages 100000"
  if [ "$(id -u)" -eq 0 ]; then echo "user root"; fi
} >"$work/mosquitto.conf"
broker=
start_broker() {
  mosquitto -c "$work/mosquitto.conf" >>"$work/broker.log" 2>&1 &
  broker=$!
  pids+=("$broker")
  until python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; do sleep 0.05; done
}
start_broker

clk=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
ns() { date +%s%N; }
# Waits (at most $2 s) for a line of the central's log matching $1 that
# came after line $3; prints the line.
wait_line() {
  local pattern=$1 limit=$2 after=${3:-0} line
  for _ in $(seq $((limit * 20))); do
    line=$(tail -n +"$((after + 1))" "$work/central.log" | grep -m1 -E "$pattern" || true)
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.05
  done
  return 1
}
lines() { wc -l <"$work/central.log"; }

"$bin/central_probe" --port "$port" --site "$site" >"$work/central.log" 2>&1 &
central=$!
pids+=("$central")

# The headless monitor: a program directory of its own, four simulators.
mon=$work/bed00
mkdir -p "$mon/home" "$mon/ports"
cp "$bin/spo2" "$mon/"
cp -r "$bin/Locale" "$mon/"
touch "$mon/portable"
{
  printf '\xff\xfe'
  printf '[General]\nlanguage=English.lng\n\n[Alarms]\nsound=0\n\n[Network]\nbroker=127.0.0.1:%s\nsite=%s\nname=bed00\n\n' \
    "$port" "$site" | sed 's/$/\r/' | iconv -t UTF-16LE
} >"$mon/SpO2.ini"
for n in 1 2 3 4; do
  "$bin/oximeter-sim" --port-dir "$mon/ports" --port "$n" --spo2 97 --pulse 70 >/dev/null &
  pids+=($!)
done
HOME=$mon/home SPO2_PORT_DIR=$mon/ports "$mon/spo2" --headless >"$work/bed00.log" 2>&1 &
headless=$!
pids+=("$headless")

"$bin/site_load" --port "$port" --site "$site" --monitors 24 --first 1 --alarm-every 20 >"$work/load.log" 2>"$work/load.err" &
load=$!
pids+=("$load")

# Every device of every monitor at the central.
for _ in $(seq 600); do
  [ "$(grep -c '^current ' "$work/central.log" || true)" -ge 25 ] && break
  sleep 0.1
done
sleep 5
start_ns=$(ns)
c_central=$(cpu_ticks "$central"); c_broker=$(cpu_ticks "$broker"); c_headless=$(cpu_ticks "$headless"); c_load=$(cpu_ticks "$load")
w0=$(date +%s.%N)
sleep "$seconds"
w1=$(date +%s.%N)
share() { awk -v a="$1" -v b="$2" -v w0="$w0" -v w1="$w1" -v clk="$clk" 'BEGIN { printf "%.1f", 100 * (b - a) / clk / (w1 - w0) }'; }
cpu_central=$(share "$c_central" "$(cpu_ticks "$central")")
cpu_broker=$(share "$c_broker" "$(cpu_ticks "$broker")")
cpu_headless=$(share "$c_headless" "$(cpu_ticks "$headless")")
cpu_load=$(share "$c_load" "$(cpu_ticks "$load")")
end_ns=$(ns)
devices=$(awk '$1 == "current"' "$work/central.log" | sort -u -k2,2 | wc -l)

# Frozen: not current at the central.
at=$(lines); t0=$(ns)
kill -STOP "$headless"
line=$(wait_line '^notcurrent bed00 ' 10 "$at") || line=
frozen_ms=$([ -n "$line" ] && awk -v t0="$t0" '{ printf "%.0f", ($3 - t0) / 1e6 }' <<<"$line" || echo "never")
kill -CONT "$headless"
wait_line '^current bed00 ' 10 "$at" >/dev/null || true

# Ten crashes of the broker while everything goes on.
for cycle in $(seq 10); do
  kill -9 "$broker"
  wait "$broker" 2>/dev/null || true
  sleep 1
  start_broker
  sleep 3
done
sleep 10
# The load stops making records, answers requests a little longer and says
# how many it made; then the central says what it holds.
kill -TERM "$load"
wait "$load" || true
sleep 1
at=$(lines)
kill -USR1 "$central"
wait_line '^dumped' 10 "$at" >/dev/null
lost=$(awk 'FNR == NR && $1 == "count" { made[$2 " " $3] = $5; next }
            $1 == "device" { key = $2 " " $3; if (key in made) { lost += made[key] - $7 } else { lost += $6 } }
            END { print lost + 0 }' "$work/load.log" <(tail -n +"$((at + 1))" "$work/central.log"))

# Crashed: offline at the central through its last will.
at=$(lines); t0=$(ns)
kill -9 "$headless"
line=$(wait_line '^offline bed00 ' 10 "$at") || line=
crash_ms=$([ -n "$line" ] && awk -v t0="$t0" '{ printf "%.0f", ($3 - t0) / 1e6 }' <<<"$line" || echo "never")

# Alarm latency over the measured span: raise at the load, seen at the central.
read -r count p50 p99 max < <(awk -v s="$start_ns" -v e="$end_ns" '
  FNR == NR && $1 == "raise" && $6 >= s && $6 <= e { raised[$2 " " $3 " " $4 " " $5] = $6; next }
  $1 == "seen" { k = $2 " " $3 " " $4 " " $5; if (k in raised) { d[n++] = ($6 - raised[k]) / 1e6 } }
  END {
    if (n == 0) { print 0, "-", "-", "-"; exit }
    for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (d[j] < d[i]) { t = d[i]; d[i] = d[j]; d[j] = t }
    printf "%d %.1f %.1f %.1f\n", n, d[int(n * 0.5)], d[int(n * 0.99)], d[n - 1]
  }' "$work/load.log" "$work/central.log")

verdict() { awk -v m="$1" -v t="$2" 'BEGIN { if (m == "never" || m == "-") print "MISSED"; else print (m + 0 <= t) ? "ok" : "MISSED" }'; }
echo "central station: 25 monitors x 4 devices ($devices monitors seen), ${seconds} s measured, broker 127.0.0.1:$port"
printf '%-52s %12s %12s %s\n' "Figure" "measured" "target" ""
printf '%-52s %12s %12s %s\n' "alarm raised -> central's model, p50 ($count alarms)" "$p50 ms" "" ""
printf '%-52s %12s %12s %s\n' "alarm raised -> central's model, p99" "$p99 ms" "<= 250 ms" "$(verdict "$p99" 250)"
printf '%-52s %12s %12s %s\n' "alarm raised -> central's model, max" "$max ms" "<= 1000 ms" "$(verdict "$max" 1000)"
printf '%-52s %12s %12s %s\n' "monitor crashed (kill -9) -> offline" "$crash_ms ms" "<= 1000 ms" "$(verdict "$crash_ms" 1000)"
printf '%-52s %12s %12s %s\n' "monitor frozen (SIGSTOP) -> not current" "$frozen_ms ms" "<= 3000 ms" "$(verdict "$frozen_ms" 3000)"
printf '%-52s %12s %12s %s\n' "records lost after 10 broker kill -9 / restarts" "$lost" "0" "$(verdict "$lost" 0)"
printf '%-52s %12s %12s %s\n' "CPU of the central (100 devices), % of a core" "$cpu_central" "<= 25" "$(verdict "$cpu_central" 25)"
printf '%-52s %12s %12s %s\n' "CPU of the broker, % of a core" "$cpu_broker" "" ""
printf '%-52s %12s %12s %s\n' "CPU of the headless monitor (4 devices), % of a core" "$cpu_headless" "" ""
printf '%-52s %12s %12s %s\n' "CPU of the load (24 monitors), % of a core" "$cpu_load" "" ""
