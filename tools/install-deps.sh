#!/usr/bin/env bash
# Installs the Debian packages the monitor, its tests and its tools need.
# Does nothing when they are all present; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libwxgtk3.2-dev libgtk-3-dev libudev-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick strace
  umockdev libumockdev-dev
  poppler-utils ghostscript
  clang libclang-rt-14-dev
  fonts-dejavu-core
  libpulse-dev pulseaudio pulseaudio-utils
  dpkg-dev file desktop-file-utils appstream
  python3-mne
  mosquitto mosquitto-clients libmosquitto-dev nlohmann-json3-dev iproute2 openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
