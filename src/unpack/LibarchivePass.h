// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/ArchiveSignature.h"
#include "unpack/HelperOptions.h"
#include "unpack/PageOutput.h"
#include "unpack/Rar5Headers.h"

#include <string>
#include <vector>

struct archive_entry;

namespace duofolio::unpack {

// Lists or unpacks the archive (descriptor 3, from the signature's offset) with libarchive:
// RAR 4 and 5, 7z and tar. A regular file whose name is a picture name is a page; so is a 7z
// entry whose stored mode has no file-type bits, and a hard link (or copy reference) whose
// name is a picture name, which gives the bytes of the earlier entry it names. Symbolic links,
// folders, devices, FIFOs and sockets are passed over. Throws Failure where it stops.
class LibarchivePass {
public:
    LibarchivePass(const HelperOptions& options, PageOutput& out, const ArchiveSignature& signature);

    void run();
    // The names of the pages listed (list mode) or kept (unpack mode) so far, in order.
    const std::vector<std::string>& names() const { return mNames; }

private:
    struct Reader;
    void entry(Reader& reader, ::archive_entry* e, const std::string& name);
    void keep(Reader& reader, const std::string& name, const std::string& extension, int64_t size);
    void keepLinked(const std::string& name, const std::string& extension, const std::string& target);

    const HelperOptions& mOptions;
    PageOutput& mOut;
    ArchiveSignature mSignature;
    std::vector<std::string> mNames;
    std::vector<Rar5FileHeader> mRar5; // a RAR 5 archive's file headers as read by us
    size_t mEntries = 0; // entries met so far
    uint64_t mReportedAt = 0;
};

} // namespace duofolio::unpack
