#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Archives unpacked when opened (7z, RAR), under a private Xvfb (1920 x 1080):
#  - launch to the first spread on screen for a .cb7 (7z's default: solid LZMA2) and a .cbr
#    (RAR 5, stored entries, written by tests/support/make_rar.py: Debian has no RAR writer)
#    of the same pages, against `bsdtar -xf` of the same archive into an empty folder in the
#    same run (bench/viewer's probe: start to the first pages' colour on screen; bsdtar: wall
#    time of the whole extraction, median of the runs);
#  - page turns after the open (key press to the new spread on screen, bench/turn's probe), for
#    the .cb7, the .cbr and a ZIP of the same pages.
# Each viewer runs in a fresh box (own copy, settings, temp folder); the first launch of each
# kind is a warm-up (the archive in the page cache) and is not counted.
#
#   bench/packed/run.sh [runs] [turns] [pages] [size]
#
# runs defaults to 5, turns to 20 (with a 1000 ms pause before each), pages to 200, size to
# 1800x2560 (about 1.2 MB a JPEG page, so 250 MB a book). The books are made once in the work
# folder (DUOFOLIO_BENCH_WORK, default /tmp/duofolio-bench); the 7z of 200 pages takes minutes
# to write the first time. A quick check that everything runs: bench/packed/run.sh 1 2 12 600x800
source "$(dirname "$0")/../viewer/common.sh"
runs=${1:-5}
turns=${2:-20}
count=${3:-200}
size=${4:-1800x2560}
width=${size%x*}
height=${size#*x}
pause=1000

need_packages p7zip-full libarchive-tools python3
build_tools
start_xvfb

# The same pages (the first two in FIRST_COLOUR, the rest going round PALETTE) as a .cb7, a
# .cbr and a .zip, entries in page order; made once. Prints the folder holding them.
make_books() {
    local dir="$WORK/packed-${count}-${width}x${height}"
    if [[ ! -f $dir/done ]]; then
        echo "making $dir" >&2
        rm -rf "$dir"
        mkdir -p "$dir"
        local stage="$dir/pages"
        fill_pages "$stage" "$count" "$width" "$height" launch
        local names
        mapfile -t names < <(cd "$stage" && ls)
        (cd "$stage" && 7z a -bd -y -t7z "$dir/book.cb7.part" "${names[@]}" >/dev/null)
        mv "$dir/book.cb7.part" "$dir/book.cb7"
        python3 "$ROOT/tests/support/make_rar.py" "$dir/book.cbr" "$stage" "${names[@]}"
        (cd "$stage" && zip -q "$dir/book.zip" "${names[@]}")
        rm -rf "$stage"
        touch "$dir/done"
    fi
    echo "$dir"
}

# One launch of the viewer on BOOK; prints the milliseconds to the first spread on screen.
launch_once() {
    local book=$1
    local exe
    exe=$(viewer_box)
    "$TOOLS/probe" launch "$FIRST_COLOUR" --idle 0 -- $(viewer_command "$exe" "$book") |
        awk '/^shown/ { print $2 }'
    rm -rf "$(dirname "$exe")"
}

# One `bsdtar -xf BOOK` into an empty folder; prints its wall time in milliseconds.
bsdtar_once() {
    local book=$1
    local into
    into=$(mktemp -d "$SCRATCH/bsdtar.XXXXXX")
    "$TOOLS/probe" time 1 bsdtar -xf "$book" -C "$into" | awk '/^median/ { print $2 }'
    rm -rf "$into"
}

books=$(make_books)
launches=()
for kind in cb7 cbr; do
    book="$books/book.$kind"
    echo "== launch $kind: $book ($(du -h "$book" | cut -f1))"
    launch_once "$book" >/dev/null
    bsdtar_once "$book" >/dev/null
    ours=()
    theirs=()
    for run in $(seq "$runs"); do
        ours+=("$(launch_once "$book")")
        theirs+=("$(bsdtar_once "$book")")
        echo "run $run: viewer ${ours[-1]} ms  bsdtar -xf ${theirs[-1]} ms"
    done
    mo=$(printf '%s\n' "${ours[@]}" | median)
    mt=$(printf '%s\n' "${theirs[@]}" | median)
    launches+=("$(printf '%-5s %10s %12s %8s' "$kind" "$mo" "$mt" "$(ratio "$mo" "$mt")")")
done

page_turns=()
for kind in cb7 cbr zip; do
    book="$books/book.$kind"
    echo "== turns $kind: $book"
    exe=$(viewer_box)
    start_viewer "$exe" "$book"
    "$TOOLS/probe" settle "$VIEWER_PID"
    out=$("$TOOLS/probe" turn "$VIEWER_PID" --turns "$turns" --gap "$pause")
    stop_viewer
    echo "$out"
    page_turns+=("$(printf '%-5s %9s %9s' "$kind" "$(awk '/^turns/ { print $4 }' <<<"$out")" \
        "$(awk '/^turns/ { print $7 }' <<<"$out")")")
done

echo
echo "$count pages of $size; $(nproc) cores"
echo "launch to first spread on screen against bsdtar -xf of the same archive, median of $runs runs"
printf '%-5s %10s %12s %8s\n' "book" "viewer ms" "bsdtar ms" "ratio"
printf '%s\n' "${launches[@]}"
echo "page turns after the open, key press to new spread on screen; $turns turns, ${pause} ms pause before each"
printf '%-5s %9s %9s\n' "book" "p50 ms" "p90 ms"
printf '%s\n' "${page_turns[@]}"
