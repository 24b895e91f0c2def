#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# AVIF, JPEG XL, HEIF and WebP pages decoded as the viewer decodes them (bench_decode_one: the
# page loader, within the page bound, with the threads a page gets) against each format's
# reference decoder, in the same run: avifdec, djxl, heif-convert, dwebp. Both sides are whole
# processes timed from outside, run in turn (ours, the reference, ours, ...) so that the load of
# a shared machine falls on both alike; medians. The reference decoders write the cheapest
# output they have (avifdec and heif-convert YUV as .y4m, djxl .ppm, dwebp nothing) into a
# memory-backed folder; ours converts to RGB and keeps it in memory. A page decoded alone gets
# every core (up to eight), and avifdec and djxl are given as many threads; heif-convert and
# dwebp choose their own. Each side's start-up (the same process on a file that does not exist: the
# loading of its libraries, Qt's for ours) is measured alike, and the table gives both the whole
# time and the time past start-up.
#
#   bench/formats/run.sh [runs] [sizes]
#
# runs defaults to 9, sizes to "1800x2560 7680x4320". The pages (a plasma, full of detail) are
# encoded once with each format's own encoder at its default quality into DUOFOLIO_BENCH_WORK
# (default /tmp/duofolio-bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-9}
sizes=${2:-1800x2560 7680x4320}
work=$(realpath -m "${DUOFOLIO_BENCH_WORK:-/tmp/duofolio-bench}")/formats
build="$root/build-bench-formats"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUOFOLIO_TESTS=OFF \
    -DCMAKE_PROJECT_INCLUDE="$root/bench/formats/attach.cmake" >/dev/null
cmake --build "$build" -j2 --target bench_decode_one >&2
ours="$build/bench_decode_one"
threads=$(($(nproc) < 8 ? $(nproc) : 8))
for tool in avifenc avifdec cjxl djxl heif-enc heif-convert cwebp dwebp convert; do
    command -v "$tool" >/dev/null || { echo "$tool not found: run ./test.sh once (it installs the tools)" >&2; exit 1; }
done
mkdir -p "$work"
out=$(mktemp -d /dev/shm/duofolio-formats.XXXXXX)
trap 'rm -rf "$out"' EXIT

# The page in each format, made once.
make_pages() {
    local size=$1 base="$work/page-$1"
    if [[ ! -s $base.png ]]; then
        echo "making $base.png" >&2
        convert -size "$size" -seed 11 plasma:fractal -blur 0x1 -depth 8 "PNG24:$base.png"
    fi
    [[ -s $base.avif ]] || avifenc -j 2 -s 6 "$base.png" "$base.avif" >/dev/null
    [[ -s $base.jxl ]] || cjxl "$base.png" "$base.jxl" >/dev/null 2>&1
    [[ -s $base.heic ]] || heif-enc -o "$base.heic" "$base.png" >/dev/null
    [[ -s $base.webp ]] || cwebp -quiet -q 80 "$base.png" -o "$base.webp"
}

reference() {
    local file=$1
    case $file in
    *.avif) avifdec -j "$threads" "$file" "$out/ref.y4m" >/dev/null ;;
    *.jxl) djxl "$file" "$out/ref.ppm" --num_threads="$threads" --quiet >/dev/null 2>&1 ;;
    *.heic) heif-convert --quiet "$file" "$out/ref.y4m" >/dev/null ;;
    *.webp) dwebp -quiet "$file" ;;
    esac
}

ms_now() { date +%s%N; }

median() {
    sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

# Start-up only: the decoder on a file that does not exist.
floor() {
    local mine=() theirs=() t0 t1 t2
    for ((i = 0; i < runs; i++)); do
        t0=$(ms_now); "$ours" "$out/none.$1" >/dev/null 2>&1 || true; t1=$(ms_now)
        reference "$out/none.$1" >/dev/null 2>&1 || true; t2=$(ms_now)
        mine+=($(((t1 - t0) / 1000))) theirs+=($(((t2 - t1) / 1000)))
    done
    echo "$(printf '%s\n' "${mine[@]}" | median) $(printf '%s\n' "${theirs[@]}" | median)"
}

declare -A floorOurs floorTheirs
for format in avif jxl heic webp; do
    read -r floorOurs[$format] floorTheirs[$format] < <(floor "$format")
done

rows=()
for size in $sizes; do
    make_pages "$size"
    for format in avif jxl heic webp; do
        file="$work/page-$size.$format"
        "$ours" "$file" >/dev/null # warm the page cache and the libraries
        reference "$file"
        mine=() theirs=()
        for ((i = 0; i < runs; i++)); do
            t0=$(ms_now); "$ours" "$file" >/dev/null; t1=$(ms_now)
            reference "$file"; t2=$(ms_now)
            mine+=($(((t1 - t0) / 1000))) theirs+=($(((t2 - t1) / 1000)))
        done
        a=$(printf '%s\n' "${mine[@]}" | median)
        b=$(printf '%s\n' "${theirs[@]}" | median)
        rows+=("$(awk -v size="$size" -v format="$format" -v kb="$(du -k "$file" | cut -f1)K" -v a="$a" -v b="$b" \
            -v fa="${floorOurs[$format]}" -v fb="${floorTheirs[$format]}" 'BEGIN {
                na = a - fa; nb = b - fb
                printf "%-10s %-5s %7s %8.1f %8.1f %6.2f %8.1f %8.1f %6.2f", size, format, kb, a / 1000, b / 1000, a / b, na / 1000, nb / 1000, (nb > 0 ? na / nb : 0)
            }')")
    done
done
echo
echo "decode of one page, whole process, median of $runs (alternating); $(nproc) cores, $threads threads"
echo "start-up alone (ours / reference, ms): $(for f in avif jxl heic webp; do printf '%s %.0f/%.0f  ' "$f" "$(awk -v v="${floorOurs[$f]}" 'BEGIN { print v / 1000 }')" "$(awk -v v="${floorTheirs[$f]}" 'BEGIN { print v / 1000 }')"; done)"
printf '%-10s %-5s %7s %8s %8s %6s %8s %8s %6s\n' "page" "type" "file" "ours" "ref" "ratio" "ours-su" "ref-su" "ratio"
printf '%s\n' "${rows[@]}"
