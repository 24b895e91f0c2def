// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the unpacking helper (src/unpack/) tells the viewer on its standard output: a stream of
// records, each a type byte, a 32-bit little-endian payload length and the payload. Numbers in
// payloads are little-endian; names and texts are UTF-8 (the viewer decodes them leniently).
// Plain C++, shared by both sides; the viewer trusts none of it (HelperReport checks it all).
namespace duofolio::unpack {

constexpr uint32_t kMaxPayload = 1u << 16;

// Where the helper finds what it is given: the archive, the private folder (unpack only) and,
// for a multi-volume RAR, the archive's folder.
constexpr int kArchiveFdInHelper = 3;
constexpr int kFolderFdInHelper = 4;
constexpr int kVolumesFdInHelper = 5;

enum class Record : uint8_t {
    Listed = 'L', // u64 stated size (~0 when unknown), then the name: a picture entry listed
    Kept = 'K', // u64 bytes written, then the name: the next page is whole in the folder
    Progress = 'P', // u64 bytes of the archive read so far
    Failed = 'F', // u8 Cause, u64 a, u64 b, u16 name length, name, detail: the pass stops
    Done = 'D', // u8 Reader: the pass ended with every entry read
};

// Why a pass stopped. `a` and `b` carry numbers the message names.
enum class Cause : uint8_t {
    CannotOpen = 1, // the archive is none the readers know, or its first header is damaged
    DamagedHeader = 2, // name: the entry before the damaged header
    DamagedEntry = 3,
    EncryptedArchive = 4,
    EncryptedEntry = 5,
    TooLarge = 6, // a: the entry's size (stated or reached), b: the largest allowed
    Ratio = 7, // a: bytes out, b: bytes of the archive read for them
    DiskShort = 8, // a: bytes needed, b: bytes free
    WriteFailed = 9, // a: errno
    OutOfMemory = 10,
    TotalTooLarge = 11, // a: bytes the pages would take, b: the largest total allowed
    kLast = TotalTooLarge,
};

// Which reader read the archive (told in Done, for the tests and the About window).
enum class Reader : uint8_t { Libarchive = 0, Unar = 1, SevenZip = 2 };

inline void putU64(std::string& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

inline std::string record(Record type, std::string_view payload)
{
    std::string out;
    out.reserve(5 + payload.size());
    out.push_back(char(type));
    const auto size = uint32_t(payload.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(char((size >> (8 * i)) & 0xff));
    out.append(payload);
    return out;
}

} // namespace duofolio::unpack
