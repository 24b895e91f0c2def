// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>

namespace duofolio {

// One entry of a ZIP archive's central directory, with its Zip64 sizes and offset resolved.
struct ZipEntry {
    enum Method : uint16_t { kStored = 0, kDeflate = 8, kDeflate64 = 9 };
    enum Flag : uint16_t { kEncrypted = 0x0001, kStrongEncryption = 0x0040, kUtf8Name = 0x0800 };

    QString name; // decoded; "/" between folders as stored
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    uint64_t localHeaderOffset = 0;
    // The entry's header and data end by here: where the next entry or the central directory
    // begins (the end of the file when nothing follows).
    uint64_t dataLimit = UINT64_MAX;
    // A symbolic link stored by a Unix writer: its bytes are the link's text, never a page.
    bool symbolicLink = false;

    // A folder entry: its name ends in a separator.
    bool isFolder() const { return name.endsWith(u'/') || name.endsWith(u'\\'); }
};

} // namespace duofolio
