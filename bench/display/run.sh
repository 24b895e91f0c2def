#!/bin/sh
# Builds the page display benchmarks in an optimised build of their own and runs them.
# Needs djpeg (Debian package libjpeg-turbo-progs) for the comparison.
# Usage: bench/display/run.sh [work folder] [repetitions]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-bench-display"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUOFOLIO_TESTS=OFF \
    -DCMAKE_PROJECT_INCLUDE="$root/bench/display/attach.cmake" >/dev/null
cmake --build "$build" --target bench_display
command -v djpeg >/dev/null || echo "djpeg not found: install libjpeg-turbo-progs" >&2
QT_QPA_PLATFORM=offscreen exec "$build/bench_display" "$@"
