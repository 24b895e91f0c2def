#!/bin/sh
# Cataloguing a 200-page archive of 1800x2560 JPEG pages (Deflate, about 250 MB), against
# `bsdtar -xf` into a scratch folder plus deleting it.
# Usage: bench/catalogue/catalogue.sh [work folder] [repetitions]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bench=$("$here/build.sh")
work=${1:-$(mktemp -d)}
reps=${2:-5}
if [ ! -f "$work/book.zip" ]; then
    "$bench" make-pages "$work/pages" 200
    (cd "$work/pages" && zip -q -r ../book.zip .)
fi
ls -l "$work/book.zip"
exec "$bench" catalogue "$work/book.zip" "$work" "$reps"
