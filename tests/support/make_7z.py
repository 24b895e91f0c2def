#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a 7z archive of stored (Copy) entries, one folder per entry, with the Unix mode of
each entry chosen: the odd modes other writers store, which 7-Zip itself never writes.

    make_7z.py OUT.7z BASE NAME[:MODE]...

Each NAME is stored with the bytes of BASE/NAME (not empty). MODE, in octal, is the Unix mode
kept in the high half of the entry's attributes: "644" has no file-type bits at all (as some
writers store it), "100644" is a regular file (the default), "120777" a symbolic link.
"""
import os
import struct
import sys
import zlib

SIGNATURE = b"7z\xbc\xaf\x27\x1c\x00\x04"
UNIX_EXTENSION = 0x8000
ARCHIVE_ATTRIBUTE = 0x20


def number(n):
    """7z's variable-length number: leading one bits in the first byte count the bytes that follow."""
    for extra in range(8):
        if n < (1 << (7 * (extra + 1))):
            high = n >> (8 * extra)
            first = ((0xFF << (8 - extra)) & 0xFF) | high
            return bytes([first]) + (n & ((1 << (8 * extra)) - 1)).to_bytes(extra, "little")
    return b"\xff" + n.to_bytes(8, "little")


def header(entries):
    n = len(entries)
    out = bytearray(b"\x01\x04")
    out += b"\x06" + number(0) + number(n) + b"\x09"
    for _, data, _ in entries:
        out += number(len(data))
    out += b"\x00"
    out += b"\x07\x0b" + number(n) + b"\x00"
    for _ in entries:
        out += number(1) + b"\x01\x00"  # one coder, an id of one byte: Copy
    out += b"\x0c"
    for _, data, _ in entries:
        out += number(len(data))
    out += b"\x00"
    out += b"\x08\x0a\x01"
    for _, data, _ in entries:
        out += struct.pack("<I", zlib.crc32(data))
    out += b"\x00\x00"
    names = b"\x00" + b"".join(name.encode("utf-16-le") + b"\x00\x00" for name, _, _ in entries)
    attributes = b"\x01\x00" + b"".join(
        struct.pack("<I", UNIX_EXTENSION | ARCHIVE_ATTRIBUTE | (mode << 16)) for _, _, mode in entries)
    out += b"\x05" + number(n)
    out += b"\x11" + number(len(names)) + names
    out += b"\x15" + number(len(attributes)) + attributes
    out += b"\x00\x00"
    return bytes(out)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    out, base, specs = argv[0], argv[1], argv[2:]
    entries = []
    for spec in specs:
        name, _, mode = spec.partition(":")
        with open(os.path.join(base, name), "rb") as f:
            data = f.read()
        if not data:
            raise SystemExit("make_7z.py: empty entries are not written")
        entries.append((name, data, int(mode or "100644", 8)))
    packed = b"".join(data for _, data, _ in entries)
    head = header(entries)
    start = struct.pack("<QQI", len(packed), len(head), zlib.crc32(head))
    with open(out, "wb") as f:
        f.write(SIGNATURE + struct.pack("<I", zlib.crc32(start)) + start + packed + head)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
