#!/usr/bin/env bash
# Writes a seed corpus for archive_unpack_fuzz into the folder given: small tar archives
# (bsdtar's pax, GNU and ustar headers, links, a device, long names), 7z archives (solid and
# not, LZMA2, LZMA, PPMd, BZip2, Deflate, stored, a BCJ filter, encrypted data and names) and
# stored RAR 4 and RAR 5 archives from tests/support/make_rar.py (RAR 5 links too).
#
#     fuzz/make_archive_seeds.sh /tmp/archive-seeds
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:?usage: make_archive_seeds.sh FOLDER}")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$work"
mkdir -p src/p src/表紙
python3 -c "
import random
random.seed(11)
open('src/p/01.jpg', 'wb').write(bytes(random.choice(b'abcde') for _ in range(2000)))
open('src/p/02.png', 'wb').write(b'\x89PNG\r\n\x1a\n' + b'hello, ' * 60)
open('src/表紙/cover.webp', 'wb').write(b'RIFF' + bytes(range(256)) * 2)
open('src/info.txt', 'wb').write(b'a note\n')
open('src/empty.gif', 'wb').write(b'')
"
cd src
files=(p/01.jpg p/02.png 表紙/cover.webp info.txt empty.gif)
bsdtar -cf "$out/pax.tar" p 表紙 info.txt empty.gif
bsdtar --format ustar -cf "$out/ustar.cbt" "${files[@]}"
bsdtar --format gnutar -cf "$out/gnu.tar" "${files[@]}"
bsdtar --format 7zip -cf "$out/bsdtar.7z" "${files[@]}"
7z a -bd -t7z -ms=on "$out/solid.7z" "${files[@]}" > /dev/null
7z a -bd -t7z -ms=off "$out/non-solid.cb7" "${files[@]}" > /dev/null
7z a -bd -t7z -m0=LZMA "$out/lzma.7z" "${files[@]}" > /dev/null
7z a -bd -t7z -m0=PPMd "$out/ppmd.7z" "${files[@]}" > /dev/null
7z a -bd -t7z -m0=BZip2 "$out/bzip2.7z" "${files[@]}" > /dev/null
7z a -bd -t7z -m0=Deflate "$out/deflate.7z" "${files[@]}" > /dev/null
7z a -bd -t7z -m0=Copy "$out/stored.7z" "${files[@]}" > /dev/null
7z a -bd -t7z -mf=BCJ -m0=LZMA2 "$out/bcj.7z" "${files[@]}" > /dev/null
7z a -bd -t7z -pSecret "$out/encrypted.7z" p/01.jpg > /dev/null
7z a -bd -t7z -pSecret -mhe=on "$out/encrypted-names.7z" p/01.jpg > /dev/null
python3 "$here/tests/support/make_rar.py" "$out/stored.rar" . p/ p/01.jpg p/02.png 表紙/ 表紙/cover.webp info.txt empty.gif
python3 "$here/tests/support/make_rar.py" --rar4 "$out/stored4.cbr" . p/ p/01.jpg p/02.png 表紙/cover.webp info.txt
python3 "$here/tests/support/make_rar.py" "$out/links.cbr" . p/01.jpg "hard.jpg=>p/01.jpg" "link.jpg->/etc/passwd" \
    "out->/tmp" p/02.png
cd ..

python3 - "$out" << 'PY'
import io, sys, tarfile
out = sys.argv[1]

def add(t, name, data=b'', kind=tarfile.REGTYPE, link=''):
    info = tarfile.TarInfo(name)
    info.type = kind
    info.linkname = link
    info.size = len(data) if kind == tarfile.REGTYPE else 0
    t.addfile(info, io.BytesIO(data) if kind == tarfile.REGTYPE else None)

with tarfile.open(f'{out}/hostile.tar', 'w', format=tarfile.PAX_FORMAT) as t:
    add(t, '../escape.jpg', b'escape')
    add(t, '/abs/olute.jpg', b'absolute')
    add(t, 'out', kind=tarfile.SYMTYPE, link='/tmp')
    add(t, 'out/through.jpg', b'through')
    add(t, 'hard.jpg', kind=tarfile.LNKTYPE, link='../escape.jpg')
    add(t, 'fifo.jpg', kind=tarfile.FIFOTYPE)
    add(t, 'char.jpg', kind=tarfile.CHRTYPE)
    add(t, 'dup.jpg', b'first')
    add(t, 'dup.jpg', b'second')

with tarfile.open(f'{out}/long-names.tar', 'w', format=tarfile.GNU_FORMAT) as t:
    add(t, 'd' * 150 + '/' + 'n' * 120 + '.jpg', b'long')
    add(t, 'x' * 300 + '.png', b'too long for a file name')
PY
ls "$out"
