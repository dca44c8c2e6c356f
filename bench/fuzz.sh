#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) into build/fuzz and
# runs each for the given number of seconds, one after the other.
#   bench/fuzz.sh [seconds] [target...]     (default 60 s, every target)
# New inputs collect in build/fuzz/corpus/<target>/; the seeds in
# bench/fuzz/corpus/ are only read. A failing input is written to
# build/fuzz/found/<target>/ and the script fails; copy it to
# bench/fuzz/found/<corpus>/ and the normal test suite replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_frames fuzz_ini_file fuzz_language_file)

tools/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DSPO2_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target spo2_fuzz

bin=build/fuzz/bin
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The settings target writes a file per input: keep that in memory.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm

failed=()
for target in "${targets[@]}"; do
  case "$target" in
    fuzz_frames)        seeds=(bench/fuzz/corpus/frames); max_len=8192 ;;
    fuzz_ini_file)      seeds=(bench/fuzz/corpus/ini); max_len=4096 ;;
    fuzz_language_file) seeds=(bench/fuzz/corpus/language "$bin/Locale"); max_len=16384 ;;
    *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
  esac
  corpus=build/fuzz/corpus/$target
  found=build/fuzz/found/$target
  mkdir -p "$corpus" "$found"
  log=build/fuzz/$target.log
  echo "== $target for $seconds s"
  if "$bin/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$found/" \
       "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "   passed: ${runs:-?} inputs, ${cov:-cov: ?}, corpus $(ls "$corpus" | wc -l) files"
  else
    failed+=("$target")
    echo "   FAILED: see $log; the input is in $found/"
    grep -E 'ERROR|check failed|runtime error|SUMMARY' "$log" | head -5 || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
