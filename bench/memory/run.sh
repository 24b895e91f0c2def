#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Peak memory reading 50 pages in a row: the viewer opens a ZIP book of 1800 x 2560 JPEGs, turns
# 25 spreads forward (Right, a pause before each so reading ahead has time), and its peak
# resident size (VmHWM in /proc/PID/status) is set against the page cache's budget plus two
# spreads (four pages decoded at 4 bytes a pixel). The budget is written into the viewer's
# settings file (the executable's path + ".ini", [cache] budgetMiB; see CACHE_SECTION and
# CACHE_KEY in bench/viewer/common.sh). The peak after the first spread, before any turn, is
# printed too: it is what the process needs with nothing read ahead.
#
#   bench/memory/run.sh [budget MiB] [pause ms] [size]
#
# Defaults: 256 MiB, 1000 ms, 1800x2560.
source "$(dirname "$0")/../viewer/common.sh"
budget=${1:-256}
pause=${2:-1000}
size=${3:-1800x2560}
width=${size%x*}
height=${size#*x}

build_tools
start_xvfb
book=$(make_zip_book 60 "$width" "$height")
exe=$(viewer_box "$budget")
echo "settings file:"
cat "$exe.ini"
start_viewer "$exe" "$book"
"$TOOLS/probe" settle "$VIEWER_PID"
first=$(awk '/^VmHWM/ { print $2 }' "/proc/$VIEWER_PID/status")
"$TOOLS/probe" turn "$VIEWER_PID" --turns 25 --gap "$pause" | tail -n1
sleep 1
peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$VIEWER_PID/status")
stop_viewer
spreads=$((4 * width * height * 4 / 1024))
limit=$((budget * 1024 + spreads))
echo
echo "peak memory reading 50 pages ($size, ZIP), ${pause} ms pause before each turn"
printf '%-34s %10s KiB\n' "VmHWM after the first spread" "$first" "VmHWM after 50 pages" "$peak" \
    "budget + two spreads" "$limit"
echo "ratio $(ratio "$peak" "$limit") (VmHWM / (budget + two spreads));" \
    "growth past the first spread's peak / (budget + two spreads): $(ratio "$((peak - first))" "$limit")"
