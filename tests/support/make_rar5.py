#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a RAR 5 archive of stored (uncompressed) entries, from the published RAR 5.0 format.

Debian ships no RAR writer, so the tests and benchmarks build their RAR archives with this.

    make_rar5.py OUT.rar BASE NAME...

Each NAME is stored under that name with the bytes of BASE/NAME; a NAME ending in "/" is a
folder entry. Entries are written in the order given.
"""
import os
import struct
import sys
import zlib

SIGNATURE = b"Rar!\x1a\x07\x01\x00"

HEAD_MAIN = 1
HEAD_FILE = 2
HEAD_END = 5

HFL_DATA = 0x0002

FHFL_DIRECTORY = 0x0001
FHFL_UTIME = 0x0002
FHFL_CRC32 = 0x0004

HOST_UNIX = 1


def vint(value):
    """A variable-length integer: 7 bits a byte, low bits first, the high bit set on all but the last."""
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def block(fields, data=b""):
    """A header: CRC32 of (size + fields), the size of the fields, the fields; then the data."""
    size = vint(len(fields))
    return struct.pack("<I", zlib.crc32(size + fields)) + size + fields + data


def main_header():
    # type, header flags, archive flags (no volume, not solid)
    return block(vint(HEAD_MAIN) + vint(0) + vint(0))


def file_header(name, data, mtime, folder):
    name_bytes = name.rstrip("/").encode("utf-8")
    flags = FHFL_UTIME | (FHFL_DIRECTORY if folder else FHFL_CRC32)
    # The data size is there for a folder too (as 0): readers expect it in every file header.
    fields = vint(HEAD_FILE) + vint(HFL_DATA) + vint(len(data))
    fields += vint(flags)
    fields += vint(len(data))  # unpacked size
    fields += vint(0o40755 if folder else 0o100644)  # attributes: Unix mode
    fields += struct.pack("<I", mtime & 0xFFFFFFFF)
    if not folder:
        fields += struct.pack("<I", zlib.crc32(data))
    fields += vint(0)  # compression: version 0, not solid, method 0 (stored)
    fields += vint(HOST_UNIX)
    fields += vint(len(name_bytes)) + name_bytes
    return block(fields, b"" if folder else data)


def end_header():
    return block(vint(HEAD_END) + vint(0) + vint(0))


def build(entries):
    """entries: (name, bytes or None for a folder, mtime) in archive order."""
    out = bytearray(SIGNATURE)
    out += main_header()
    for name, data, mtime in entries:
        out += file_header(name, data or b"", mtime, data is None)
    out += end_header()
    return bytes(out)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    out, base, names = argv[0], argv[1], argv[2:]
    entries = []
    for name in names:
        if name.endswith("/"):
            entries.append((name, None, int(os.stat(os.path.join(base, name)).st_mtime)))
            continue
        path = os.path.join(base, name)
        with open(path, "rb") as f:
            entries.append((name, f.read(), int(os.stat(path).st_mtime)))
    with open(out, "wb") as f:
        f.write(build(entries))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
