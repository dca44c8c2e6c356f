#!/usr/bin/env bash
# Starts a central station with three demo monitors on this machine, so that
# the central can be seen at work without hardware or a network:
#   a private mosquitto on 127.0.0.1 with a site made by tools/site_broker.sh
#   bed1  headless monitor, one steady device
#   bed2  headless monitor, one device in an SpO2 alarm, one steady
#   bed3  headless monitor, one device with a weak pulse signal
#   the central (spo2 --central), whose window shows them all
# Everything lives in a private directory and ends with the central's window,
# also on Ctrl-C.
#
#   tools/demo_central.sh BIN_DIR   (./run.sh --demo-central builds and calls this)
set -euo pipefail

bin=$(cd "${1:?usage: tools/demo_central.sh BIN_DIR}" && pwd)
tools=$(cd "$(dirname "$0")" && pwd)
for program in spo2 oximeter-sim; do
  if [ ! -x "$bin/$program" ]; then
    echo "demo: $bin/$program is missing; build first (tools/build.sh plain)" >&2
    exit 1
  fi
done
for program in mosquitto mosquitto_passwd; do
  command -v "$program" >/dev/null || { echo "demo: $program is missing (tools/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/spo2-central-demo.XXXXXX")
pids=()
cleanup() {
  trap - EXIT INT TERM HUP
  # Monitors first, so they end cleanly while the broker still runs.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$tools/site_broker.sh" --port "$port" "$work/broker" demo desk bed1 bed2 bed3 >/dev/null
# Only this machine: the demo's broker listens on the loopback alone.
sed -i "s/^listener $port\$/listener $port 127.0.0.1/" "$work/broker/mosquitto.conf"
if [ "$(id -u)" -eq 0 ]; then echo "user root" >>"$work/broker/mosquitto.conf"; fi
mosquitto -c "$work/broker/mosquitto.conf" >"$work/broker.log" 2>&1 &
pids+=($!)
until python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; do sleep 0.1; done

# A program directory of its own per program: its settings, its recordings
# and (through its own HOME) its single-instance lock.
program_dir() {
  local name=$1 dir=$work/$1
  mkdir -p "$dir/home" "$dir/ports"
  cp "$bin/spo2" "$bin/oximeter-sim" "$dir/"
  cp -r "$bin/Locale" "$dir/"
  touch "$dir/portable"
  {
    printf '\xff\xfe'
    printf '[General]\nlanguage=English.lng\n\n[Alarms]\nsound=0\n\n%s\n' "$(cat "$work/broker/$name.ini")" |
      sed 's/$/\r/' | iconv -t UTF-16LE
  } >"$dir/SpO2.ini"
}

device() {
  local monitor=$1 port=$2
  shift 2
  "$work/$monitor/oximeter-sim" --port-dir "$work/$monitor/ports" --port "$port" "$@" >/dev/null &
  pids+=($!)
}

for m in bed1 bed2 bed3; do program_dir "$m"; done
device bed1 1 --spo2 97 --pulse 72
device bed2 1 --spo2 64 --pulse 96
device bed2 2 --spo2 98 --pulse 61
device bed3 1 --spo2 95 --pulse 58 --signal 20
for m in bed1 bed2 bed3; do
  HOME=$work/$m/home SPO2_PORT_DIR=$work/$m/ports "$work/$m/spo2" --headless >"$work/$m.log" 2>&1 &
  pids+=($!)
done

program_dir desk
echo "central demo: broker on 127.0.0.1:$port, monitors bed1 bed2 bed3; close the window to end"
HOME=$work/desk/home "$work/desk/spo2" --central &
central=$!
pids+=("$central")
# Waited for in the background, so that Ctrl-C or kill reach the trap at once.
wait "$central"
