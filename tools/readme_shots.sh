#!/usr/bin/env bash
# Takes the README's pictures of the main window on a private X server:
#   docs/screenshot.png  two simulated oximeters, the second in an SpO2 alarm
#   docs/alarm-settings.png  the alarm settings dialog, opened by a click on
#                        the first device's limits
#   docs/save-question.png  the first unplugged: its save question, with the
#                        second's alarm box repeated beside it
#   docs/demo.png        the demo (tools/demo.sh) with its three devices
#   docs/large-numbers.png  the demo again in the large-numbers layout, device
#                        2 in a flashing SpO2 alarm, device 3 with "Check probe"
#   docs/central.png     the central station of tools/demo_central.sh
#   docs/report-1.png, docs/report-2.png
#                        the first two pages of `spo2 --report` of a made-up
#                        eight-hour night (tools/synthetic_night), no display
# Each is taken once the trend charts hold about fifty seconds, with device 1
# showing the one-minute trend, and with a sound server of the script's own
# (a PulseAudio null sink), so the bar looks as it does with sound. The
# picture of the review window comes from a test (DISABLED_ScreenshotForTheReadme
# in tests/frame/recording_frame_tests.cpp).
#
#   tools/readme_shots.sh BIN_DIR [OUT_DIR]   (default OUT_DIR: docs)
#   tools/readme_shots.sh --report BIN_DIR [OUT_DIR]   the report's pages only
set -euo pipefail

report_shots() {
  local bin=$1 out=$2 work
  work=$(mktemp -d "${TMPDIR:-/tmp}/spo2-report.XXXXXX")
  "$bin/synthetic-night" "$work" night
  env -u DISPLAY -u WAYLAND_DISPLAY "$bin/spo2" --report "$work/night.spo" "$work/night.pdf"
  for page in 1 2; do
    pdftoppm -f "$page" -l "$page" -singlefile -png -r 60 "$work/night.pdf" "$out/report-$page"
    echo "wrote $out/report-$page.png"
  done
  rm -rf "$work"
}

if [ "${1:-}" = "--report" ]; then
  bin=$(cd "${2:?usage: tools/readme_shots.sh --report BIN_DIR [OUT_DIR]}" && pwd)
  mkdir -p "${3:-docs}"
  report_shots "$bin" "$(cd "${3:-docs}" && pwd)"
  exit 0
fi

if [ -z "${SPO2_SHOTS_INSIDE_X:-}" ]; then
  bin=$(cd "${1:?usage: tools/readme_shots.sh BIN_DIR [OUT_DIR]}" && pwd)
  mkdir -p "${2:-docs}"
  out=$(cd "${2:-docs}" && pwd)
  export SPO2_SHOTS_INSIDE_X=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$bin" "$out"
fi
bin=$1
out=$2
tools=$(cd "$(dirname "$0")" && pwd)

report_shots "$bin" "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/spo2-shots.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A private copy of the program that keeps its files beside itself and has
# English chosen, so no language question comes first.
prog=$work/bin
mkdir "$prog"
cp "$bin/spo2" "$bin/oximeter-sim" "$prog/"
cp -r "$bin/Locale" "$prog/"
touch "$prog/portable"
# The sound server: private directories and socket, no system service.
mkdir "$work/pulse" "$work/pulse/home"
HOME=$work/pulse/home XDG_RUNTIME_DIR=$work/pulse PULSE_RUNTIME_PATH=$work/pulse PULSE_STATE_PATH=$work/pulse \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=no --disable-shm=yes \
  -F /dev/null --load="module-null-sink sink_name=shots" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" >/dev/null 2>&1 &
pids+=($!)
until [ -S "$work/pulse/native" ]; do sleep 0.1; done
export PULSE_SERVER=unix:$work/pulse/native
# A home of its own: the single-instance lock of a monitor already running
# for this user does not stop the one pictured.
mkdir "$work/home"
export HOME=$work/home

# new_settings [LARGE]: English chosen; with LARGE the large-numbers layout.
new_settings() {
  rm -rf "$prog/SpO2.ini" "$prog/Data"
  local window=''
  [ -n "${1:-}" ] && window='[Window]\r\nlarge_numbers=1\r\n\r\n'
  { printf '\xff\xfe'; printf "\r\n[General]\r\nlanguage=English.lng\r\n\r\n$window" | iconv -t UTF-16LE; } >"$prog/SpO2.ini"
}

# Waits for the main window, sets device 1 to the one-minute trend (the
# first trend button), lets the charts fill and writes the picture.
shoot() {
  local window
  window=$(xdotool search --sync --onlyvisible --name '^SPO2 v0.92$' | head -1)
  sleep 3
  xdotool mousemove --window "$window" 423 580 click 1 mousemove 1200 1000
  sleep "$2"
  import -window "$window" "$out/$1"
  echo "wrote $out/$1"
}

new_settings
ports=$work/ports
mkdir "$ports"
"$prog/oximeter-sim" --port-dir "$ports" --port 1 --spo2 98 --pulse 75 >/dev/null &
pids+=($!)
"$prog/oximeter-sim" --port-dir "$ports" --port 2 --pulse 89 --desat --clock-from-open >/dev/null &
pids+=($!)
until [ -L "$ports/COM1" ] && [ -L "$ports/COM2" ]; do sleep 0.1; done
SPO2_PORT_DIR=$ports "$prog/spo2" &
pids+=($!)
shoot screenshot.png 52
# The alarm settings, opened by a click on device 1's limits under its
# SpO2 label (the top of the view's top-right box), then closed again.
main=$(xdotool search --onlyvisible --name '^SPO2 v0.92$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/W_/')"
xdotool mousemove --window "$main" $((W_WIDTH * 3 / 8 + 8)) 6 click 1 mousemove 1200 1000
dialog=$(xdotool search --sync --onlyvisible --name '^Alarm settings$' | head -1)
sleep 1
import -window "$dialog" "$out/alarm-settings.png"
echo "wrote $out/alarm-settings.png"
# Closed with its Cancel button, at the dialog's lower right corner (keys
# sent to a window need a focus, which no window manager gives here).
eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/D_/')"
xdotool mousemove --window "$dialog" $((D_WIDTH - 45)) $((D_HEIGHT - 22)) click 1 mousemove 1200 1000
while xdotool search --onlyvisible --name '^Alarm settings$' >/dev/null; do sleep 0.1; done
# Device 1 unplugged: its save question, with device 2's alarm box repeated
# beside it; the picture holds the main window and the repeat.
kill "${pids[1]}"
xdotool search --sync --onlyvisible --name '^Save data at view <1>$' >/dev/null
repeat=$(xdotool search --sync --onlyvisible --name '^Warning$' | head -1)
main=$(xdotool search --onlyvisible --name '^SPO2 v0.92$' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/M_/')"
eval "$(xdotool getwindowgeometry --shell "$repeat" | sed 's/^/R_/')"
left=$((M_X < R_X ? M_X : R_X))
top=$((M_Y < R_Y ? M_Y : R_Y))
right=$((M_X + M_WIDTH > R_X + R_WIDTH ? M_X + M_WIDTH : R_X + R_WIDTH))
bottom=$((M_Y + M_HEIGHT > R_Y + R_HEIGHT ? M_Y + M_HEIGHT : R_Y + R_HEIGHT))
import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$out/save-question.png"
echo "wrote $out/save-question.png"
kill "${pids[@]:2}"
wait "${pids[@]:1}" 2>/dev/null || true
pids=("${pids[0]}")

new_settings
"$tools/demo.sh" "$prog" >/dev/null &
pids+=($!)
shoot demo.png 50
kill "${pids[1]}"
wait "${pids[1]}" 2>/dev/null || true
pids=("${pids[0]}")

new_settings large
"$tools/demo.sh" "$prog" >/dev/null &
pids+=($!)
shoot large-numbers.png 50
kill "${pids[1]}"
wait "${pids[1]}" 2>/dev/null || true
pids=("${pids[0]}")

# The central station with the three demo monitors of
# tools/demo_central.sh, once their waves have filled the tiles.
"$tools/demo_central.sh" "$bin" >/dev/null &
pids+=($!)
central=$(xdotool search --sync --onlyvisible --name '^Central station$' | head -1)
sleep 10
import -window "$central" "$out/central.png"
echo "wrote $out/central.png"
