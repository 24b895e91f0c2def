#!/bin/sh
# Deflate64 inflate throughput (our inflater) against zlib's Deflate inflate on the same data,
# both compressed by 7-Zip at the same level.
# Usage: bench/catalogue/inflate.sh [work folder] [repetitions]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bench=$("$here/build.sh")
work=${1:-$(mktemp -d)}
reps=${2:-5}
if [ ! -f "$work/d64.zip" ]; then
    mkdir -p "$work/data"
    # Mixed data: libraries, text and a picture, about 40 MB.
    cat /usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6 /usr/lib/x86_64-linux-gnu/libQt6Core.so.6 \
        /usr/share/common-licenses/* > "$work/data/mixed.bin"
    find /usr/include -name '*.h' | head -3000 | xargs cat >> "$work/data/mixed.bin"
    (cd "$work/data" && 7z a -tzip -mm=Deflate64 -mx=5 ../d64.zip mixed.bin >/dev/null \
        && 7z a -tzip -mm=Deflate -mx=5 ../deflate.zip mixed.bin >/dev/null)
fi
exec "$bench" inflate "$work/d64.zip" "$work/deflate.zip" "$reps"
