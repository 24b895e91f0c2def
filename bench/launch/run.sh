#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Launch to the first picture on screen, against the programs a reader would use instead, in the
# same run, under a private Xvfb (1920 x 1080):
#  - 200-page and 1000-page ZIPs of 1800 x 2560 JPEGs (about 250 MB and 1.25 GB) against
#    MComix opening the same archive to its first page (Debian package mcomix);
#  - one JPEG of a 200-file folder against qimgv showing the same file (Debian package qimgv).
# bench/viewer's probe starts the program and reads eight rows of the screen in a tight loop
# until at least 3% of the sampled points show the first pages' colour (a grained
# magenta that nothing else on screen has; in the folder every page has it, since the viewer
# shows the folder's first listed page). Each program runs with a fresh HOME, configuration and
# temp folder; the first run of each is a warm-up (the book in the page cache) and is not counted.
#
# Also: bytes the viewer wrote (/proc/PID/io) until its first spread and until it has been idle
# for a second (the end of any background check), against the archive's size. write_bytes
# counts every page it dirtied, cancelled_write_bytes those that were deleted before reaching
# the disk.
#
#   bench/launch/run.sh [runs] [books]
#
# runs defaults to 5; books to "200 1000 folder". Screenshots of the first counted run of every
# program land in the work folder (DUOFOLIO_BENCH_WORK, default /tmp/duofolio-bench)/shots.
source "$(dirname "$0")/../viewer/common.sh"
runs=${1:-5}
books=${2:-200 1000 folder}

need_packages mcomix qimgv imagemagick
build_tools
start_xvfb
mkdir -p "$WORK/shots"

# One launch of PROGRAM (viewer, mcomix or qimgv) on BOOK; prints the probe's report.
launch_once() {
    local program=$1 book=$2 shot=${3:-}
    local box exe
    box=$(mktemp -d "$SCRATCH/launch.XXXXXX")
    mkdir -p "$box/home" "$box/tmp" "$box/runtime"
    chmod 700 "$box/runtime"
    local environment=("HOME=$box/home" "XDG_CONFIG_HOME=$box/home/.config" "XDG_DATA_HOME=$box/home/.local/share"
        "XDG_RUNTIME_DIR=$box/runtime" "TMPDIR=$box/tmp")
    local command idle=0
    case $program in
    viewer)
        exe=$(viewer_box)
        command=(env "${environment[@]}" "$exe" "$book")
        idle=1000
        ;;
    mcomix) command=(env "${environment[@]}" mcomix "$book") ;;
    qimgv) command=(env "${environment[@]}" qimgv "$book") ;;
    esac
    "$TOOLS/probe" launch "$FIRST_COLOUR" --idle "$idle" ${shot:+--shot "$shot"} -- "${command[@]}"
    rm -rf "$box" "${exe:+$(dirname "$exe")}"
}

summary=()
for which in $books; do
    if [[ $which == folder ]]; then
        book="$(make_folder_book 200 1800 2560 all)/p0100.jpg"
        other=qimgv
    else
        book=$(make_zip_book "$which" 1800 2560 launch)
        other=mcomix
    fi
    size=$(stat -c %s "$book")
    echo "== $which: $book ($size bytes), against $other"
    launch_once viewer "$book" >/dev/null
    launch_once "$other" "$book" >/dev/null
    ours=()
    theirs=()
    shown_writes=()
    idle_writes=()
    idle_times=()
    for run in $(seq "$runs"); do
        shot_ours= shot_theirs=
        if ((run == 1)); then
            shot_ours="$WORK/shots/viewer-$which.png"
            shot_theirs="$WORK/shots/$other-$which.png"
        fi
        out=$(launch_once viewer "$book" "$shot_ours")
        o=$(awk '/^shown/ { print $2 }' <<<"$out")
        shown_writes+=("$(awk '/^shown/ { print $5 }' <<<"$out")")
        idle_writes+=("$(awk '/^idle/ { print $5 }' <<<"$out")")
        idle_times+=("$(awk '/^idle/ { print $2 }' <<<"$out")")
        cancelled=$(awk '/^idle/ { print $7 }' <<<"$out")
        t=$(launch_once "$other" "$book" "$shot_theirs" | awk '/^shown/ { print $2 }')
        ours+=("$o")
        theirs+=("$t")
        echo "run $run: viewer $o ms (idle at ${idle_times[-1]} ms; wrote ${shown_writes[-1]} bytes by the first spread, ${idle_writes[-1]} by idle, $cancelled of them cancelled)  $other $t ms"
    done
    mo=$(printf '%s\n' "${ours[@]}" | median)
    mt=$(printf '%s\n' "${theirs[@]}" | median)
    ws=$(printf '%s\n' "${shown_writes[@]}" | median)
    wi=$(printf '%s\n' "${idle_writes[@]}" | median)
    summary+=("$(printf '%-8s %10s %12s %-7s %8s %12s %12s %10s' "$which" "$mo" "$mt" "$other" "$(ratio "$mo" "$mt")" \
        "$(awk -v w="$ws" -v s="$size" 'BEGIN { printf "%.2f%%", 100 * w / s }')" \
        "$(awk -v w="$wi" -v s="$size" 'BEGIN { printf "%.2f%%", 100 * w / s }')" \
        "$(printf '%s\n' "${idle_times[@]}" | median)")")
done
echo
echo "launch to first picture on screen, median of $runs runs (after one warm-up each); $(nproc) cores"
printf '%-8s %10s %12s %-7s %8s %12s %12s %10s\n' "book" "viewer ms" "other ms" "other" "ratio" \
    "written@1st" "written@idle" "idle at ms"
printf '%s\n' "${summary[@]}"
echo "written: the viewer's write_bytes (median) as a share of the book's size"
