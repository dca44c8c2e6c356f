#!/usr/bin/env bash
# Installs what is missing, builds, and starts the monitor.
#   ./run.sh           the monitor, looking for oximeters on the serial ports
#   ./run.sh --demo    the monitor with simulated oximeters attached
#   ./run.sh --demo-central
#                      a central station with three demo monitors (headless,
#                      simulated oximeters) through a private broker
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh plain
if [ "${1:-}" = "--demo" ]; then
  exec tools/demo.sh build/plain/bin
fi
if [ "${1:-}" = "--demo-central" ]; then
  exec tools/demo_central.sh build/plain/bin
fi
exec build/plain/bin/spo2
