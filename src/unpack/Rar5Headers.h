// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace duofolio::unpack {

// What libarchive does not tell of a RAR 5 archive's file headers, read from the headers
// themselves: whether an entry is encrypted (its bytes are then no page, whatever a reader
// makes of them), and whether it is a hard link or a file copy, a reference to an earlier
// entry whose bytes it stands for. One item per file header, in archive order; the walk stops
// at the end header, at anything it cannot read, or after `maxHeaders`.
struct Rar5FileHeader {
    std::string name;
    bool encrypted = false;
    uint64_t redirection = 0; // 0 none; 1-3 symbolic links; 4 hard link; 5 file copy
    std::string target;
};

std::vector<Rar5FileHeader> readRar5FileHeaders(int fd, int64_t archiveStart, size_t maxHeaders = 1000000);

} // namespace duofolio::unpack

namespace duofolio::unpack {

// Every header of the RAR archive (4 or 5) at `archiveStart`, read to its end header, has the
// checksum it states: a header libarchive refuses is then sound (and another reader may read
// it), not damaged.
bool rarHeadersSound(int fd, int64_t archiveStart, bool rar5);

} // namespace duofolio::unpack
