#!/usr/bin/env bash
# Configures and builds into build/<variant> (plain, address or thread).
# Usage: tools/build.sh [plain|address|thread] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
variant=${1:-plain}
shift || true
sanitize=""
[ "$variant" = plain ] || sanitize=$variant
cmake -S . -B "build/$variant" -DSPO2_SANITIZE="$sanitize" "$@" >/dev/null
cmake --build "build/$variant" -j"$(nproc)"
