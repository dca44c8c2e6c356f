#!/usr/bin/env bash
# Builds the Debian package of the monitor and prints the path of the .deb.
#   tools/package.sh             a release build in build/package, packaged
#   tools/package.sh BUILD_DIR   packages what an existing build made (the
#                                tests package their own build this way)
# The package lands in BUILD_DIR/package/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ge 1 ]; then
  build=$(cd "$1" && pwd)
  cmake --build "$build" -j"$(nproc)" --target spo2 spo2_desktop_icon >&2
else
  tools/install-deps.sh >&2
  build=$PWD/build/package
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >&2
  cmake --build "$build" -j"$(nproc)" >&2
fi
out=$build/package
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >&2
deb=$(find "$out" -maxdepth 1 -name '*.deb' -print -quit)
[ -n "$deb" ] || { echo "package.sh: cpack made no .deb" >&2; exit 1; }
echo "$deb"
