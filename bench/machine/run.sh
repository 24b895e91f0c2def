#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The machine's own price for memory touched again (bench/machine/retouch.c), with small pages
# and with huge pages, one after the other. Explains page-turn and stall figures far above what
# the viewer's own work takes: a turn touches a few thousand pages of memory (the window's
# backing store, the X server's screen, code), each of which may cost a host fault here.
#
#   bench/machine/run.sh [MiB 64] [pause ms 50] [seconds 15]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cc -O2 -Wall -o "$out/retouch" "$here/retouch.c"
"$out/retouch" "${1:-64}" "${2:-50}" "${3:-15}" | tail -n 1
"$out/retouch" "${1:-64}" "${2:-50}" "${3:-15}" huge | tail -n 1
