// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/ArchiveUnpacker.h"
#include "catalogue/DiskSpaceGuard.h"
#include "catalogue/ZipCheck.h"

namespace duofolio {

// What a test stands in when a book's background work runs: a gate before each entry of a ZIP
// archive's check, a gate before each page an unpacking pass keeps, and the disk the copies
// are checked against. Handed to each source as it is made; empty gates hold nothing, and the
// default guard asks the file system.
struct SourceHooks {
    ZipCheck::EntryGate zipCheckGate;
    ArchiveUnpacker::EntryGate unpackGate;
    DiskSpaceGuard disk;
    // False: a ZIP archive's check reads no page's size from its headers (a benchmark compares
    // the listing with and without it).
    bool readPageSizes = true;
};

} // namespace duofolio
