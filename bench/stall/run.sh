#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Longest stall of the viewer's UI thread while it reads ahead: during 20 page turns with a
# pause before each, bench/viewer's probe keeps sending the window the window manager's ping
# (_NET_WM_PING, which the toolkit answers on the UI thread's event loop) and times each answer.
# Printed: the longest wait with no key pressed beforehand (what the machine alone costs), the
# longest wait for a ping sent in a pause between turns (the goal: under one frame, 16 ms), and
# the longest over everything (which includes the turns themselves). The viewer also logs its UI
# thread's busy stretches from inside (bench/viewer/uibusy.c): the longest one in the pauses is
# the UI thread's own share of a stall, the rest of a ping's wait is time spent waiting for a core
# (the machine's own floor shows in the wait with no key pressed, and in the same pings answered
# by a window of the probe's own that does nothing else, for as long as the pauses last, just
# before the viewer runs).
#
#   bench/stall/run.sh [turns] [pause ms] [sizes]
#
# Defaults: 20 turns, 1000 ms, ZIP books of "1800x2560 7680x4320" pages (made once in the work
# folder, see bench/turn/run.sh).
source "$(dirname "$0")/../viewer/common.sh"
turns=${1:-20}
pause=${2:-1000}
sizes=${3:-1800x2560 7680x4320}

build_tools
start_xvfb
results=()
for size in $sizes; do
    book=$(make_zip_book $((2 * turns + 8)) "${size%x*}" "${size#*x}")
    echo "== $size zip: $book"
    floor=$("$TOOLS/probe" floor --ms $((turns * pause)))
    echo "$floor"
    exe=$(viewer_box)
    busylog="$(dirname "$exe")/uibusy.log"
    start_viewer "$exe" "$book" $(uibusy_env "$busylog")
    "$TOOLS/probe" settle "$VIEWER_PID"
    fit_if_asked
    out=$("$TOOLS/probe" turn "$VIEWER_PID" --turns "$turns" --gap "$pause" --ping --baseline 5000)
    stop_viewer
    echo "$out"
    busy=$(uibusy_summary "$busylog" <(echo "$out"))
    echo "$busy"
    idle=$(awk '/^ui stall  with no key/ { print $(NF-1) }' <<<"$out")
    between=$(awk '/^ui stall  between/ { print $5 }' <<<"$out")
    all=$(awk '/^ui stall  between/ { print $9 }' <<<"$out")
    busyPause=$(awk '/^ui busy   longest in the pauses/ { print $7 }' <<<"$busy")
    floorMs=$(awk '/^ui stall  of an idle X client/ { print $(NF-4) }' <<<"$floor")
    results+=("$(printf '%-10s %9s %9s %9s %9s %11s %9s' "$size" "$floorMs" "$idle" "$between" "$all" "$(ratio "$between" 16)" "$busyPause")")
done
echo
echo "longest UI-thread stall (ping answer time), $turns turns, ${pause} ms pause; $(nproc) cores"
echo "(floor: the same pings answered by an idle X client of the probe's own for as long as the"
echo " pauses last: what the machine and the X server cost alone; ui busy: the longest stretch"
echo " the UI thread itself worked without looking at its events, in the pauses)"
printf '%-10s %9s %9s %9s %9s %11s %9s\n' "pages" "floor ms" "no key" "pauses" "overall" "pauses/16ms" "ui busy"
printf '%s\n' "${results[@]}"
