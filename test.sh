#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, GUI (offscreen) and
# end-to-end (the real binary under Xvfb); then the whole suite again in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
#   ./test.sh            everything
#   SKIP_SANITIZE=1 ./test.sh   the normal build only
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
duofolio_install_packages

duofolio_build build "${DUOFOLIO_BUILD_OPTIONS[@]}"
./build/samples/make_samples samples
ctest --test-dir build --output-on-failure -j 2

if [ "${SKIP_SANITIZE:-0}" != 1 ]; then
    duofolio_build build-asan -DCMAKE_BUILD_TYPE=Debug -DDUOFOLIO_SANITIZE=ON
    # Qt and fontconfig keep caches until exit that LeakSanitizer would report as leaks.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan --output-on-failure -j 2
fi
