#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Peak memory of a reading session against MComix in the same run: each opens the same ZIP book
# and turns forward (the viewer with Right, MComix with Page_Down, its key for the next page,
# showing two pages as the viewer does: its D key),
# first 20 turns a second apart, then, in a fresh process, 300 turns 50 ms apart (1800x2560
# only); after each,
# the process's peak resident size (VmHWM in /proc/PID/status). The viewer runs with the
# automatic cache budget (no [cache] key in its settings file). The page turn itself (key press
# to new picture, p50 / p90 of the same turns) is printed beside it. With DUOFOLIO_BENCH_FIT=1 the
# viewer turns fit on (its N key) before the turns; MComix keeps its own default view.
#
#   bench/memory/against.sh [rounds] [sizes]
#
# Defaults: 3 rounds, sizes "1800x2560 7680x4320". Books of 320 pages (48 at 7680x4320, turned
# round) are made once in the work folder. Runs under a private Xvfb; the load is printed.
source "$(dirname "$0")/../viewer/common.sh"
rounds=${1:-3}
sizes=${2:-1800x2560 7680x4320}

need_packages mcomix
build_tools
start_xvfb

# One session: PROGRAM on BOOK, TURNS turns with GAP ms before each; prints "VmHWM-KiB p50 p90".
session() {
    local program=$1 book=$2 turns=$3 gap=$4 key=Right
    if [[ $program == viewer ]]; then
        start_viewer "$(viewer_box)" "$book"
        "$TOOLS/probe" settle "$VIEWER_PID"
        fit_if_asked >&2
    else
        start_mcomix "$book"
        key=Page_Down
    fi
    local out
    out=$("$TOOLS/probe" turn "$VIEWER_PID" --key "$key" --turns "$turns" --gap "$gap" --timeout 10000 | tail -n1)
    sleep 1
    local peak
    peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$VIEWER_PID/status")
    stop_viewer
    echo "$peak $(awk '{ print $4, $7 }' <<<"$out")"
}

rows=()
for size in $sizes; do
    width=${size%x*}
    height=${size#*x}
    pages=320
    ((width > 4000)) && pages=48
    book=$(make_zip_book "$pages" "$width" "$height")
    plans=("20 1000" "300 50")
    ((width > 4000)) && plans=("20 1000") # 300 turns of MComix at 8K take most of an hour
    for ((r = 1; r <= rounds; r++)); do
        for plan in "${plans[@]}"; do
            read -r turns gap <<<"$plan"
            load=$(cut -d' ' -f1 /proc/loadavg)
            read -r ours ourP50 ourP90 <<<"$(session viewer "$book" "$turns" "$gap")"
            read -r theirs theirP50 theirP90 <<<"$(session mcomix "$book" "$turns" "$gap")"
            rows+=("$(printf '%-10s %-3s %-10s %10s %10s %6s %14s %14s %6s' "$size" "$r" "$turns x $gap" \
                "$ours" "$theirs" "$(ratio "$ours" "$theirs")" "$ourP50/$ourP90" "$theirP50/$theirP90" "$load")")
            echo "${rows[-1]}"
        done
    done
done
echo
fit=off
[[ ${DUOFOLIO_BENCH_FIT:-0} == 1 ]] && fit=on
echo "peak memory (VmHWM, KiB) of a reading session, ZIP of JPEG pages; viewer with the automatic budget, fit $fit; $(nproc) cores"
printf '%-10s %-3s %-10s %10s %10s %6s %14s %14s %6s\n' pages rnd "turns x ms" viewer mcomix ratio "ours p50/p90" "mcomix p50/p90" load
printf '%s\n' "${rows[@]}"
