#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a RAR archive of stored (uncompressed) entries, from the published RAR formats:
RAR 5.0, or with --rar4 the older one (RAR 2.9 to 4.x).

Debian ships no RAR writer, so the tests and benchmarks build their RAR archives with this.

    make_rar.py [--rar4] OUT.rar BASE NAME...

Each NAME is stored under that name with the bytes of BASE/NAME; a NAME ending in "/" is a
folder entry. In a RAR 5 archive, "NAME->TARGET" is a Unix symbolic link and "NAME=>TARGET"
a hard link (file system redirection records), "NAME+>TARGET" a file copy (a reference to
the earlier entry TARGET, whose bytes it stands for), and "NAME!" an encrypted entry (an
encryption record over its bytes). Entries are written in the order given. A RAR 4 name that is not ASCII is
written as UTF-8 under the Unicode flag, with no zero byte: readers take such a name as UTF-8.
"""
import os
import struct
import sys
import time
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


HFL_EXTRA = 0x0001
EXTRA_CRYPT = 0x01
EXTRA_REDIRECTION = 0x05
REDIR_UNIX_SYMLINK = 1
REDIR_HARD_LINK = 4
REDIR_FILE_COPY = 5
REDIRECTIONS = {"symlink": REDIR_UNIX_SYMLINK, "hardlink": REDIR_HARD_LINK, "copy": REDIR_FILE_COPY}


def file_header(entry):
    name_bytes = entry["name"].rstrip("/").encode("utf-8")
    kind = entry["kind"]
    data = entry["data"] if kind == "file" else b""
    unpacked = entry.get("size", len(data))
    extra = b""
    if kind in REDIRECTIONS:
        target = entry["target"].encode("utf-8")
        record = vint(EXTRA_REDIRECTION)
        record += vint(REDIRECTIONS[kind])
        record += vint(0) + vint(len(target)) + target
        extra = vint(len(record)) + record
    if entry.get("encrypted"):
        # AES-256, a KDF count, salt and IV; the bytes are padded to the cipher's block.
        record = vint(EXTRA_CRYPT) + vint(0) + vint(0) + bytes([15]) + bytes(range(16)) + bytes(range(16, 32))
        extra = vint(len(record)) + record
        data = data + bytes(-len(data) % 16)
    flags = FHFL_UTIME | (FHFL_DIRECTORY if kind == "folder" else FHFL_CRC32)
    mode = {"folder": 0o40755, "symlink": 0o120777}.get(kind, 0o100644)
    # The data size is there for a folder too (as 0): readers expect it in every file header.
    fields = vint(HEAD_FILE) + vint(HFL_DATA | (HFL_EXTRA if extra else 0))
    if extra:
        fields += vint(len(extra))
    fields += vint(len(data))
    fields += vint(flags)
    fields += vint(unpacked)  # unpacked size
    fields += vint(mode)  # attributes: the Unix mode
    fields += struct.pack("<I", entry["mtime"] & 0xFFFFFFFF)
    if kind != "folder":
        fields += struct.pack("<I", zlib.crc32(entry.get("original", data)))
    fields += vint(0)  # compression: version 0, not solid, method 0 (stored)
    fields += vint(HOST_UNIX)
    fields += vint(len(name_bytes)) + name_bytes
    return block(fields + extra, data)


def end_header():
    return block(vint(HEAD_END) + vint(0) + vint(0))


def build(entries):
    out = bytearray(SIGNATURE)
    out += main_header()
    for entry in entries:
        out += file_header(entry)
    out += end_header()
    return bytes(out)


# RAR 4: blocks of HEAD_CRC (low 16 bits of the CRC32 of the rest of the header), HEAD_TYPE,
# HEAD_FLAGS, HEAD_SIZE, then the type's fields.
RAR4_SIGNATURE = b"Rar!\x1a\x07\x00"
RAR4_MAIN = 0x73
RAR4_FILE = 0x74
RAR4_END = 0x7B
LONG_BLOCK = 0x8000  # ADD_SIZE (here the packed size) follows HEAD_SIZE
LHD_DIRECTORY = 0x00E0
LHD_UNICODE = 0x0200
HOST_UNIX_RAR4 = 3
METHOD_STORE = 0x30


def block4(kind, flags, fields, data=b""):
    rest = struct.pack("<BHH", kind, flags, 7 + len(fields)) + fields
    return struct.pack("<H", zlib.crc32(rest) & 0xFFFF) + rest + data


def dos_time(mtime):
    t = time.localtime(max(mtime, 315532800))
    return ((t.tm_year - 1980) << 25 | t.tm_mon << 21 | t.tm_mday << 16
            | t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec // 2)


def build4(entries):
    out = bytearray(RAR4_SIGNATURE)
    out += block4(RAR4_MAIN, 0, struct.pack("<HI", 0, 0))
    for entry in entries:
        if entry["kind"] not in ("file", "folder"):
            raise SystemExit("make_rar.py: links are written in RAR 5 archives only")
        folder = entry["kind"] == "folder"
        data = entry["data"]
        mtime = entry["mtime"]
        name_bytes = entry["name"].rstrip("/").encode("utf-8")
        fields = struct.pack("<IIBIIBBHI", len(data), len(data), HOST_UNIX_RAR4, zlib.crc32(data),
                             dos_time(mtime), 20, METHOD_STORE, len(name_bytes),
                             0o40755 if folder else 0o100644)
        flags = LONG_BLOCK | (LHD_DIRECTORY if folder else 0)
        if not name_bytes.isascii():
            flags |= LHD_UNICODE
        out += block4(RAR4_FILE, flags, fields + name_bytes, data)
    out += block4(RAR4_END, 0x4000, b"")
    return bytes(out)


def main(argv):
    rar4 = bool(argv) and argv[0] == "--rar4"
    if rar4:
        argv = argv[1:]
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    out, base, names = argv[0], argv[1], argv[2:]
    entries = []
    for name in names:
        for arrow, kind in (("->", "symlink"), ("=>", "hardlink"), ("+>", "copy")):
            if arrow in name:
                link, target = name.split(arrow, 1)
                entry = {"name": link, "kind": kind, "target": target, "data": b"",
                         "mtime": int(time.time())}
                if kind == "copy":
                    earlier = [e for e in entries if e["name"] == target]
                    entry["size"] = len(earlier[-1]["data"]) if earlier else 0
                    entry["original"] = earlier[-1]["data"] if earlier else b""
                entries.append(entry)
                break
        else:
            encrypted = name.endswith("!")
            name = name.rstrip("!")
            path = os.path.join(base, name)
            mtime = int(os.stat(path).st_mtime)
            if name.endswith("/"):
                entries.append({"name": name, "kind": "folder", "data": b"", "mtime": mtime})
            else:
                with open(path, "rb") as f:
                    data = f.read()
                entries.append({"name": name, "kind": "file", "data": data, "mtime": mtime,
                                "encrypted": encrypted, "original": data})
    with open(out, "wb") as f:
        f.write(build4(entries) if rar4 else build(entries))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
