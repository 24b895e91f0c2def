#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer: ./run.sh [file|folder|archive]
# Without an argument the viewer reopens the last path it showed.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
duofolio_install_packages
# Only the viewer and the sample generator: ./test.sh builds the tests in the same folder.
duofolio_build build "${DUOFOLIO_BUILD_OPTIONS[@]}" --target duofolio make_samples
[ -f samples/book.zip ] || ./build/samples/make_samples samples
args=()
for arg in "$@"; do args+=("$(realpath -m -- "$arg")"); done
exec ./build/duofolio "${args[@]}"
