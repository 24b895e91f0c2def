#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes small AVIF, JPEG XL, HEIF and WebP files with each format's own encoder into
# DIR/avif, DIR/jxl, DIR/heic and DIR/webp: the seeds of the format decoders' fuzz targets.
# Each covers a path of its decoder: alpha, deep colour, lossless, animation, orientation,
# previews, containers.
#   fuzz/make_format_seeds.sh DIR
set -euo pipefail
dir=${1:?usage: make_format_seeds.sh DIR}
mkdir -p "$dir"/{avif,jxl,heic,webp,src}
src="$dir/src"
convert -size 48x32 -seed 5 plasma:fractal -depth 8 "PNG24:$src/rgb.png"
convert "$src/rgb.png" -depth 16 "PNG48:$src/deep.png"
convert "$src/rgb.png" \( -size 48x32 gradient:white-black \) -alpha off -compose copy_opacity -composite \
    "PNG32:$src/alpha.png"
convert "$src/rgb.png" -negate "PNG24:$src/neg.png"
convert "$src/rgb.png" -quality 90 "$src/rgb.jpg"
# The JPEG with an EXIF orientation of 6 (a quarter turn clockwise).
python3 - "$src/rgb.jpg" "$src/turned.jpg" <<'PY'
import struct, sys
jpeg = open(sys.argv[1], 'rb').read()
tiff = b'MM\x00\x2a' + struct.pack('>IHHHIHH', 8, 1, 0x112, 3, 1, 6, 0) + struct.pack('>I', 0)
body = b'Exif\x00\x00' + tiff
open(sys.argv[2], 'wb').write(jpeg[:2] + b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body + jpeg[2:])
PY
quiet() { "$@" >/dev/null 2>&1; }

quiet avifenc -s 10 "$src/rgb.png" "$dir/avif/rgb.avif"
quiet avifenc -s 10 "$src/alpha.png" "$dir/avif/alpha.avif"
quiet avifenc -s 10 -d 10 -y 420 "$src/deep.png" "$dir/avif/deep420.avif"
quiet avifenc -s 10 -l "$src/rgb.png" "$dir/avif/lossless.avif"
quiet avifenc -s 10 "$src/turned.jpg" "$dir/avif/turned.avif"
quiet avifenc -s 10 --imir 1 "$src/rgb.png" "$dir/avif/mirrored.avif"
quiet avifenc -s 10 "$src/rgb.png" "$src/neg.png" "$dir/avif/animated.avif"

quiet cjxl "$src/rgb.png" "$dir/jxl/rgb.jxl"
quiet cjxl -d 0 "$src/alpha.png" "$dir/jxl/alpha.jxl"
quiet cjxl -d 1 "$src/deep.png" "$dir/jxl/deep.jxl"
quiet cjxl -p "$src/rgb.png" "$dir/jxl/progressive.jxl"
quiet cjxl "$src/turned.jpg" "$dir/jxl/container.jxl"
convert -delay 10 "$src/rgb.png" "$src/neg.png" "$src/anim.gif"
quiet cjxl "$src/anim.gif" "$dir/jxl/animated.jxl"

quiet heif-enc -o "$dir/heic/rgb.heic" "$src/rgb.png"
quiet heif-enc -o "$dir/heic/alpha.heic" "$src/alpha.png"
quiet heif-enc -b 10 -o "$dir/heic/deep.heic" "$src/deep.png"
quiet heif-enc -t 24 -o "$dir/heic/thumbnail.heic" "$src/rgb.png"
quiet heif-enc -o "$dir/heic/two.heic" "$src/rgb.png" "$src/neg.png"
# An AVIF with rotation and mirror boxes under plain HEIF brands: libheif reads it.
sed 's/avif/mif1/g' "$dir/avif/turned.avif" >"$dir/heic/transformed.heic"

quiet cwebp -q 80 "$src/rgb.png" -o "$dir/webp/lossy.webp"
quiet cwebp -q 80 "$src/alpha.png" -o "$dir/webp/alpha.webp"
quiet cwebp -lossless "$src/alpha.png" -o "$dir/webp/lossless.webp"
quiet cwebp -metadata exif "$src/turned.jpg" -o "$dir/webp/turned.webp"
quiet img2webp -lossy "$src/rgb.png" "$src/neg.png" -o "$dir/webp/animated.webp"
rm -rf "$src"
ls "$dir"/* | wc -l
