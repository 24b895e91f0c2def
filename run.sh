#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer: ./run.sh [file|folder|archive]
# Without an argument the viewer reopens the last path it showed.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
duofolio_install_packages
duofolio_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
[ -f samples/book.zip ] || ./build/samples/make_samples samples
args=()
for arg in "$@"; do args+=("$(realpath -m -- "$arg")"); done
exec ./build/duofolio "${args[@]}"
