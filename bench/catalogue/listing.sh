#!/bin/sh
# Listing 20,000 files in 2,000 folders into the list control, against `find DIR -type f`.
# Usage: bench/catalogue/listing.sh [work folder] [repetitions]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bench=$("$here/build.sh")
work=${1:-$(mktemp -d)}
reps=${2:-7}
tree="$work/tree"
if [ ! -d "$tree" ]; then
    python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
exts = [".jpg", ".png", ".txt", ".JPG", ".webp", ".tif", ".gif", ".xml", ".bmp", ".jpeg"]
folders = [root]
for a in range(100):                      # 100 folders, each with 19 sub-folders: 2,000
    top = os.path.join(root, "vol%03d" % a)
    folders.append(top)
    for b in range(19):
        folders.append(os.path.join(top, "ch%02d" % b))
folders = folders[1:]
for f in folders:
    os.makedirs(f, exist_ok=True)
    for i in range(10):                   # 10 files each: 20,000
        open(os.path.join(f, "Page%04d%s" % (i, exts[i])), "w").close()
PY
fi
exec "$bench" listing "$tree" "$reps"
