#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# File reads and decodes caused by commands that do not change the page: a window resize and
# back, M (strip on, off), V (list off, on), R/L/T (three presses, back to R) and W/H (two
# presses), with a spread shown; one page turn (Right) first as the control, which must read and
# decode two pages. The goal for everything but the turn is zero.
#
# How they are counted, from outside the viewer:
#  - file reads: strace attached to all of the viewer's threads after the first spread
#    (-f -ttt -y, openat / read / pread64 / mmap), counting calls on the book (the archive or the
#    folder's page files) and on the viewer's temp folder beside its executable;
#  - decodes: a small preloaded library (bench/viewer/decodelog.c) logs each libjpeg decode
#    start with the picture's size and scale: "full" decodes are at 1/1 (pages), "scaled" at a
#    reduced scale (the strip's thumbnails);
#  - each command runs through bench/viewer's probe, which prints when it pressed the key and
#    when the picture had settled again (no change for 1.5 s); calls and decodes are counted
#    in that window of time.
# M also draws the strip's ten thumbnails: their reads and scaled decodes are the strip's own.
#
#   bench/reloads/run.sh [kinds]       kinds defaults to "zip folder" (1800 x 2560 pages)
source "$(dirname "$0")/../viewer/common.sh"
kinds=${1:-zip folder}

need_packages strace
build_tools
start_xvfb
# After the control turn, three seconds for any reading ahead it starts to end, so that its
# reads are not counted against the resize.
actions=(key:Right sleep:3000 size:1400x900 size:1600x1000 key:m key:m key:v key:v key:r key:r key:r key:w key:w)
labels=("turn (control)" "" "resize smaller" "resize back" "M strip on" "M strip off" "V list off" "V list on"
    "R -> L" "L -> T" "T -> R" "W -> H" "H -> W")
for kind in $kinds; do
    if [[ $kind == zip ]]; then book=$(make_zip_book 48 1800 2560); else book=$(make_folder_book 48 1800 2560); fi
    exe=$(viewer_box)
    box=$(dirname "$exe")
    decodes="$box/decodes.log"
    start_viewer "$exe" "$book" LD_PRELOAD="$TOOLS/decodelog.so" DUOFOLIO_BENCH_DECODE_LOG="$decodes"
    "$TOOLS/probe" settle "$VIEWER_PID"
    strace -f -ttt -y -qq -e trace=openat,read,pread64,mmap -o "$box/strace.log" -p "$VIEWER_PID" &
    tracer=$!
    sleep 2
    "$TOOLS/probe" act "$VIEWER_PID" "${actions[@]}" >"$box/actions.log"
    kill -INT "$tracer"
    wait "$tracer" 2>/dev/null || true
    stop_viewer
    echo
    echo "== $kind: $book"
    threads=$(awk '{ print $1 }' "$box/strace.log" | sort -u | wc -l)
    echo "strace saw $threads threads of the viewer"
    printf '%-16s %6s %6s %6s %6s %7s\n' "command" "opens" "reads" "maps" "full" "scaled"
    i=0
    while read -r action start end; do
        counts=$(awk -v s="$start" -v e="$end" -v book="$book" -v temp="$box/temp" '
            $2 >= s && $2 <= e && $3 !~ /^<\.\.\./ {
                call = $3; sub(/\(.*/, "", call)
                line = $0
                if (call == "openat") { if (index(line, "\"" book) || index(line, "\"" temp)) opens++ }
                else if (index(line, "<" book) || index(line, "<" temp)) {
                    if (call == "mmap") maps++; else reads++
                }
            }
            END { printf "%d %d %d", opens, reads, maps }' "$box/strace.log")
        full=0
        scaled=0
        if [[ -f $decodes ]]; then
            full=$(awk -v s="$start" -v e="$end" '$1 >= s && $1 <= e && $5 == "1/1"' "$decodes" | wc -l)
            scaled=$(awk -v s="$start" -v e="$end" '$1 >= s && $1 <= e && $5 != "1/1"' "$decodes" | wc -l)
        fi
        read -r opens reads maps <<<"$counts"
        [[ $action == sleep:* ]] && { i=$((i + 1)); continue; }
        printf '%-16s %6d %6d %6d %6d %7d\n' "${labels[i]}" "$opens" "$reads" "$maps" "$full" "$scaled"
        i=$((i + 1))
    done <"$box/actions.log"
done
