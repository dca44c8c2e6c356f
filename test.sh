#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
#   ./test.sh                plain build
#   ./test.sh --asan         AddressSanitizer + UndefinedBehaviorSanitizer
#   ./test.sh --tsan [-L re] ThreadSanitizer (extra arguments go to ctest)
set -euo pipefail
cd "$(dirname "$0")"
variant=plain
case "${1:-}" in
  --asan) variant=address; shift ;;
  --tsan) variant=thread; shift ;;
esac
tools/install-deps.sh
tools/build.sh "$variant"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}:suppressions=$PWD/tests/tsan-suppressions.txt"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir "build/$variant" --output-on-failure -j"$(nproc)" "$@"
