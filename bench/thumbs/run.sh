#!/bin/sh
# Builds the thumbnail benchmarks in an optimised build of their own and runs them.
# Needs vipsthumbnail (Debian package libvips-tools) for the comparison.
# Usage: bench/thumbs/run.sh [work folder] [repetitions]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-bench-thumbs"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUOFOLIO_TESTS=OFF \
    -DCMAKE_PROJECT_INCLUDE="$root/bench/thumbs/attach.cmake" >/dev/null
cmake --build "$build" --target bench_thumbs
command -v vipsthumbnail >/dev/null || echo "vipsthumbnail not found: install libvips-tools" >&2
exec "$build/bench_thumbs" "$@"
