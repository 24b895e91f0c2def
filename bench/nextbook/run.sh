#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The turn into the next book against a turn inside one, as the reader sees it: key press (Right)
# to the new spread on screen, read from outside by bench/viewer's probe, p50 / p90.
#   inside:  one book of 2 x turns + 8 pages, turned through (as bench/turn does)
#   into:    a shelf of turns + 1 books of two pages each, with [reading] nextBook=1: every Right
#            leaves the book's one spread and opens the next book of the folder, whose first
#            spread was read ahead while the last one was shown
# Both for ZIP books and for picture folders, in the same run, with the same pause before each
# press (so the read ahead has time, as it has for a reader). The ratio into/inside is what the
# read ahead is for: close to 1.
#
#   bench/nextbook/run.sh [turns] [pause ms] [size]
#
# turns defaults to 20, the pause to 1000 ms, the size to 1800x2560. Books are made once in the
# work folder (DUOFOLIO_BENCH_WORK, default /tmp/duofolio-bench). Runs under a private Xvfb.
source "$(dirname "$0")/../viewer/common.sh"
turns=${1:-20}
pause=${2:-1000}
size=${3:-1800x2560}
width=${size%x*}
height=${size#*x}

# A shelf of COUNT books of two pages (ZIP archives or folders, book0001 ...), the colours going
# round PALETTE from book to book, so every turn changes the picture; made once; prints the
# first book's path.
make_shelf() {
    local kind=$1 count=$2
    local shelf="$WORK/shelf-$kind-$count-${width}x${height}"
    if [[ ! -f $shelf.done ]]; then
        echo "making $shelf" >&2
        rm -rf "$shelf"
        mkdir -p "$shelf"
        local i p colour book
        for ((i = 0; i < count; i++)); do
            book=$(printf '%s/book%04d' "$shelf" $((i + 1)))
            mkdir -p "$book"
            for p in 0 1; do
                colour=${PALETTE[(2 * i + p) % ${#PALETTE[@]}]}
                cp "$(page_file "$width" "$height" "$colour")" "$(printf '%s/p%d.jpg' "$book" $((p + 1)))"
            done
            if [[ $kind == zip ]]; then
                (cd "$book" && zip -q "$book.zip" p1.jpg p2.jpg)
                rm -rf "$book"
            fi
        done
        touch "$shelf.done"
    fi
    if [[ $kind == zip ]]; then echo "$shelf/book0001.zip"; else echo "$shelf/book0001"; fi
}

# Turns through a book with the viewer (extra settings lines after the book); prints the probe's
# p50 and p90 and the UI thread's own work per turn, p50/p90 (bench/viewer/uibusy.c).
measure() {
    local book=$1 extra=$2
    local exe busylog
    exe=$(viewer_box)
    busylog="$(dirname "$exe")/uibusy.log"
    [[ -n $extra ]] && printf '%b' "$extra" >>"$(dirname "$exe")/duofolio.ini"
    start_viewer "$exe" "$book" $(uibusy_env "$busylog")
    "$TOOLS/probe" settle "$VIEWER_PID"
    local out busy
    out=$("$TOOLS/probe" turn "$VIEWER_PID" --turns "$turns" --gap "$pause")
    stop_viewer
    busy=$(uibusy_summary "$busylog" <(echo "$out"))
    echo "$out" >&2
    echo "$busy" >&2
    echo "$(awk '/^turns/ { print $4, $7 }' <<<"$out") $(awk '/^ui work/ { print $6 "/" $9 }' <<<"$busy")"
}

build_tools
start_xvfb
rows=()
for kind in zip folder; do
    if [[ $kind == zip ]]; then inside=$(make_zip_book $((2 * turns + 8)) "$width" "$height"); else inside=$(make_folder_book $((2 * turns + 8)) "$width" "$height"); fi
    first=$(make_shelf "$kind" $((turns + 1)))
    echo "== $kind inside one book: $inside" >&2
    read -r inP50 inP90 inWork < <(measure "$inside" "")
    echo "== $kind into the next book: $(dirname "$first")" >&2
    read -r nextP50 nextP90 nextWork < <(measure "$first" '[reading]\nnextBook=1\n')
    rows+=("$(printf '%-7s %12s %12s %12s %12s %10s %10s %14s %14s' "$kind" "$inP50" "$inP90" "$nextP50" "$nextP90" \
        "$(ratio "$nextP50" "$inP50")" "$(ratio "$nextP90" "$inP90")" "$inWork" "$nextWork")")
done
echo
echo "page turn, key press to new spread on screen, $size pages; $turns turns, ${pause} ms pause before each; $(nproc) cores"
echo "(ui work: the UI thread's own work from the press to the new picture, p50/p90 ms, from inside the viewer)"
printf '%-7s %12s %12s %12s %12s %10s %10s %14s %14s\n' "source" "inside p50" "inside p90" "into p50" "into p90" "p50 ratio" "p90 ratio" "inside work" "into work"
printf '%s\n' "${rows[@]}"
