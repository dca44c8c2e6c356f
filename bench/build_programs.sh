#!/usr/bin/env bash
# Builds the named targets (with the benchmarks enabled) into build/bench,
# installing what is missing first, and prints the directory of the programs.
#   bench/build_programs.sh TARGET...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" >&2
cmake -S "$root" -B "$root/build/bench" -DSPO2_BUILD_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$root/build/bench" -j"$(nproc)" --target "$@" >&2
echo "$root/build/bench/bin"
