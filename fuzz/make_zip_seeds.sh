#!/usr/bin/env bash
# Writes a seed corpus for zip_reader_fuzz into the folder given: small archives made by zip,
# 7z and Python's zipfile (stored, Deflate, Deflate64, Zip64, data descriptors, folders,
# UTF-8 and CP932 names) and altered copies of them (a stub in front, a directory size stated
# too small, a Zip64 locator look-alike, overlapping entries).
#
#     fuzz/make_zip_seeds.sh /tmp/zip-seeds
set -euo pipefail

out=$(realpath -m "${1:?usage: make_zip_seeds.sh FOLDER}")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$work"
mkdir -p src/sub
python3 -c "
import random
random.seed(7)
open('src/p001.jpg', 'wb').write(bytes(random.choice(b'abcde') for _ in range(3000)))
open('src/sub/p002.png', 'wb').write(b'hello, ' * 40)
open('src/empty.txt', 'wb').write(b'')
"
cd src
zip -q -r "$out/deflate.zip" .
zip -q -0 -r "$out/stored.zip" .
zip -q -fz -r "$out/zip64.zip" .
7z a -tzip -mm=Deflate64 -mx=9 "$out/deflate64.zip" . > /dev/null
cat sub/p002.png | zip -q "$out/descriptor.zip" -
cd ..

python3 - "$out" << 'PY'
import struct, sys, zipfile, zlib
out = sys.argv[1]

def patch(data, at, fmt, *values):
    b = bytearray(data)
    struct.pack_into(fmt, b, at, *values)
    return bytes(b)

with zipfile.ZipFile(f'{out}/names.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('表紙/ページ.jpg', b'utf-8 name')
    z.writestr('XXXX.jpg', b'cp932 name')  # renamed below, in the raw bytes
    i = zipfile.ZipInfo('last.png'); i.comment = b'PK\x06\x07' + bytes(16)  # a locator look-alike
    z.writestr(i, b'last')

names = open(f'{out}/names.zip', 'rb').read()
open(f'{out}/names.zip', 'wb').write(names.replace(b'XXXX.jpg', b'\x95\x5c\x8e\x86.jpg'))

plain = open(f'{out}/deflate.zip', 'rb').read()
end = plain.rfind(b'PK\x05\x06')
size = struct.unpack_from('<I', plain, end + 12)[0]
open(f'{out}/directory-size-too-small.zip', 'wb').write(patch(plain, end + 12, '<I', size // 2))
stub = b'#!/bin/sh\nexec unzip "$0"\n' + bytes(200)
open(f'{out}/stub.zip', 'wb').write(stub + plain)
open(f'{out}/zip64-stub.zip', 'wb').write(stub + open(f'{out}/zip64.zip', 'rb').read())

# Three stored entries; the first one's data then runs on over the other two.
with zipfile.ZipFile(f'{out}/stored3.zip', 'w', zipfile.ZIP_STORED) as z:
    for name, data in (('a.jpg', b'a' * 300), ('b.jpg', b'b' * 200), ('c.jpg', b'c')):
        z.writestr(name, data)
b = open(f'{out}/stored3.zip', 'rb').read()
cd = struct.unpack_from('<I', b, b.rfind(b'PK\x05\x06') + 16)[0]
first = 30 + len('a.jpg')
span = b[first:cd]
crc = zlib.crc32(span)
b = patch(b, 14, '<III', crc, len(span), len(span))
central = b.find(b'PK\x01\x02')
b = patch(b, central + 16, '<III', crc, len(span), len(span))
open(f'{out}/overlap.zip', 'wb').write(b)
PY
ls "$out"
