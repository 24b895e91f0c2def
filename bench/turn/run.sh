#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Page turn as the reader sees it: key press (Right, forward in every mode) to the new spread on
# screen, read from outside by bench/viewer's probe (XTest key press, then a few rows of the
# window read in a tight loop until the picture changes). 20 turns per book with a pause
# before each so reading ahead has time; p50 / p90, against djpeg decoding one page of the same
# book in the same run (median of 9). The viewer logs its UI thread's busy stretches from inside
# (bench/viewer/uibusy.c), so the UI thread's own work per turn is printed beside the wall time.
# The machine's floor is measured in the same run by the same probe: a window of the probe's own,
# the viewer's size, that on each key press only copies a prepared picture into its shared-memory
# image and puts it on screen (probe turnfloor); no viewer can turn faster than that here.
#
#   bench/turn/run.sh [turns] [pause ms] [sizes] [formats]
#
# turns defaults to 20, the pause to 1000 ms, sizes to "1800x2560 7680x4320", formats to "jpg"
# ("jpg avif" also turns through the same books with AVIF pages, avifenc's encoding of the same
# JPEG pages; the ratio column then sets each AVIF book's p50 against the JPEG one's). Books (ZIP and
# folder, 2 x turns + 8 pages, about 1.2 MB a page at 1800x2560) are made once in the work folder
# (DUOFOLIO_BENCH_WORK, default /tmp/duofolio-bench). Runs under a private Xvfb.
source "$(dirname "$0")/../viewer/common.sh"
turns=${1:-20}
pause=${2:-1000}
sizes=${3:-1800x2560 7680x4320}
formats=${4:-jpg}

build_tools
start_xvfb
pages=$((2 * turns + 8))
echo "== floor: a window that only puts a prepared picture up"
floor=$("$TOOLS/probe" turnfloor --size 1600x1000 --turns "$turns" --gap "$pause")
echo "$floor"
floorP50=$(awk '/^turns/ { print $4 }' <<<"$floor")
floorP90=$(awk '/^turns/ { print $7 }' <<<"$floor")
results=()
for size in $sizes; do
    width=${size%x*}
    height=${size#*x}
    page=$(page_jpeg "$width" "$height" "${PALETTE[0]}")
    for kind in zip folder; do
      for BOOK_FORMAT in $formats; do
        if [[ $kind == zip ]]; then book=$(make_zip_book "$pages" "$width" "$height"); else book=$(make_folder_book "$pages" "$width" "$height"); fi
        echo "== $size $kind $BOOK_FORMAT: $book ($(du -sh "$book" | cut -f1))"
        exe=$(viewer_box)
        busylog="$(dirname "$exe")/uibusy.log"
        start_viewer "$exe" "$book" $(uibusy_env "$busylog")
        "$TOOLS/probe" settle "$VIEWER_PID"
        fit_if_asked
        out=$("$TOOLS/probe" turn "$VIEWER_PID" --turns "$turns" --gap "$pause")
        stop_viewer
        echo "$out"
        busy=$(uibusy_summary "$busylog" <(echo "$out"))
        echo "$busy"
        reference=$(djpeg_ms "$page" 9)
        p50=$(awk '/^turns/ { print $4 }' <<<"$out")
        p90=$(awk '/^turns/ { print $7 }' <<<"$out")
        work=$(awk '/^ui work/ { print $6 "/" $9 }' <<<"$busy")
        [[ $BOOK_FORMAT == jpg ]] && jpegP50=$p50
        results+=("$(printf '%-10s %-7s %-5s %9s %9s %9s %9s %10s %14s %9s' "$size" "$kind" "$BOOK_FORMAT" "$p50" "$p90" "$reference" "$(ratio "$p90" "$reference")" "$(ratio "$p90" "$floorP90")" "$work" "$(ratio "$p50" "${jpegP50:-0}")")")
      done
    done
done
echo
echo "page turn, key press to new spread on screen; $turns turns, ${pause} ms pause before each; $(nproc) cores"
echo "(ui work: the UI thread's own work from the press to the new picture, p50/p90, from inside the viewer)"
echo "floor (a window that only puts a prepared 1600x1000 picture up, same probe): p50 $floorP50 ms  p90 $floorP90 ms"
printf '%-10s %-7s %-5s %9s %9s %9s %9s %10s %14s %9s\n' "pages" "source" "type" "p50 ms" "p90 ms" "djpeg ms" "p90/djpeg" "p90/floor" "ui work ms" "p50/jpg"
printf '%s\n' "${results[@]}"
