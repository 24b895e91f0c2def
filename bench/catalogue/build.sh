#!/bin/sh
# Builds bench_catalogue in an optimised build of its own; prints the executable's path.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-bench-catalogue"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUOFOLIO_TESTS=OFF \
    -DCMAKE_PROJECT_INCLUDE="$root/bench/catalogue/attach.cmake" >/dev/null
cmake --build "$build" --target bench_catalogue >&2
echo "$build/bench_catalogue"
