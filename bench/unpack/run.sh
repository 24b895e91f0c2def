#!/usr/bin/env bash
# Opening a RAR, 7z or tar book: the unpacker's one pass (every page written to its private
# folder) against `bsdtar -xf` of the same archive into an empty folder, timed in turns in one
# run (median of REPETITIONS each, and the ratio). The book: COUNT distinct 1800 x 2560 JPEG
# pages (as large as scanned pages), packed as .cb7 (7z a, solid LZMA2 as 7z makes it by
# default), .cbr (RAR 5, stored, by tests/support/make_rar.py; no RAR writer is packaged) and
# .cbt (bsdtar). Books and archives are made once under the work folder and kept.
#
#     bench/unpack/run.sh [REPETITIONS [COUNT]]      (default 5 repetitions, 200 pages)
#
# Then the close of a book of 100,000 small pages (.cbt, by Python's tarfile): how long the
# unpacker's end holds the window, and how long until its private folder is gone, against
# `rm -rf` of the same tree.
#
# Run it on an idle machine: the figures are wall times.
source "$(dirname "$0")/../viewer/common.sh"

repetitions=${1:-5}
count=${2:-200}
width=1800
height=2560

need_packages libjpeg-turbo-progs libarchive-tools p7zip-full python3 unar 7zip bubblewrap
mkdir -p "$TOOLS" "$WORK"
cc -O2 -Wall -o "$TOOLS/pagegen" "$ROOT/bench/viewer/pagegen.c"

build="$ROOT/build-bench-unpack"
cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUOFOLIO_TESTS=OFF \
    -DCMAKE_PROJECT_INCLUDE="$ROOT/bench/unpack/attach.cmake" >/dev/null
cmake --build "$build" -j2 --target bench_unpack duofolio-unpack >&2

# Pages that differ from each other in every block (their grain seeded by the page number), so
# that a solid archive finds nothing to share between them, as between real scans.
book="$WORK/unpack-${count}-${width}x${height}"
if [[ ! -f $book.done ]]; then
    echo "making $book" >&2
    rm -rf "$book"
    mkdir -p "$book"
    for ((i = 1; i <= count; i++)); do
        colour=${PALETTE[i % ${#PALETTE[@]}]}
        "$TOOLS/pagegen" "$width" "$height" "$colour" 10 "$i" | cjpeg -quality 90 >"$(printf '%s/p%04d.jpg' "$book" "$i")"
    done
    touch "$book.done"
fi

names=()
while IFS= read -r name; do names+=("$name"); done < <(cd "$book" && ls)
if [[ ! -s $book.cb7 ]]; then
    (cd "$book" && 7z a -bd -t7z "$book.cb7.part.7z" "${names[@]}" >/dev/null) && mv "$book.cb7.part.7z" "$book.cb7"
fi
if [[ ! -s $book.cbr ]]; then
    python3 "$ROOT/tests/support/make_rar.py" "$book.cbr.part" "$book" "${names[@]}" && mv "$book.cbr.part" "$book.cbr"
fi
if [[ ! -s $book.cbt ]]; then
    bsdtar -cf "$book.cbt.part" -C "$book" "${names[@]}" && mv "$book.cbt.part" "$book.cbt"
fi

echo "$count pages of ${width}x${height}, $(du -sm "$book" | cut -f1) MiB; median of $repetitions" >&2
"$build/bench_unpack" "$repetitions" "$book.cb7" "$book.cbr" "$book.cbt"

many="$WORK/unpack-100000-pages.cbt"
if [[ ! -s $many ]]; then
    python3 - "$many.part" <<'PY' && mv "$many.part" "$many"
import io, random, sys, tarfile
r = random.Random(1)
with tarfile.open(sys.argv[1], 'w', format=tarfile.GNU_FORMAT) as t:
    for i in range(100000):
        data = r.randbytes(512)
        info = tarfile.TarInfo('p%06d.jpg' % i)
        info.size = len(data)
        t.addfile(info, io.BytesIO(data))
PY
fi
"$build/bench_unpack" close "$many"
