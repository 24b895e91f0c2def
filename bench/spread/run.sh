#!/bin/sh
# Listing a 1,000-page ZIP with the spread plan (each page's size read from its headers as the
# archive's check inflates it, a page wider than tall alone) against the same listing without
# it, alternately in one run: the plan must cost nothing a reader waits for (ratio <= 1.05).
# Usage: bench/spread/run.sh [work folder] [repetitions] [pages]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-bench-spread"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUOFOLIO_TESTS=OFF \
    -DCMAKE_PROJECT_INCLUDE="$root/bench/spread/attach.cmake" >/dev/null
cmake --build "$build" --target bench_spread >&2
work=${1:-${DUOFOLIO_BENCH_WORK:-/tmp/duofolio-bench}/spread}
reps=${2:-9}
pages=${3:-1000}
mkdir -p "$work"
if [ ! -f "$work/book-$pages.zip" ]; then
    rm -rf "$work/pages"
    "$build/bench_spread" make-pages "$work/pages" "$pages"
    (cd "$work/pages" && zip -q -r "../book-$pages.zip" .)
fi
ls -l "$work/book-$pages.zip"
exec "$build/bench_spread" listing "$work/book-$pages.zip" "$work/temp" "$reps"
