// SPDX-License-Identifier: MIT
#pragma once

#include "unpack/HelperOptions.h"
#include "unpack/PageOutput.h"

#include <cstdint>
#include <string>
#include <vector>

namespace duofolio::unpack {

// Reads the archive with one of Debian's archive tools, for what libarchive cannot read: unar
// and lsar for RAR (solid RAR 4, multi-volume, files libarchive refuses), 7zz for the 7z
// codecs and filters libarchive lacks. The tools run as children of the helper, inside its
// sandbox and limits, with fixed argument lists (no shell; the archive is named by a path
// beginning with "/proc/self/fd/", never taken for an option). Their output is untrusted: the
// listing decides which bytes of the data stream belong to which page, every page's size and
// CRC-32 (where listed) are checked, and the pages go through the same caps as any other.
class ToolPass {
public:
    enum class Tool { Unar, SevenZip };

    struct Entry {
        std::string name;
        uint64_t size = 0;
        int64_t index = 0; // the tool's own index (lsar)
        bool hasCrc = false;
        uint32_t crc = 0;
        bool picture = false; // a regular file with a picture name
        bool data = false; // its bytes are in the tool's data stream
        bool encrypted = false;
    };

    ToolPass(Tool tool, const HelperOptions& options, PageOutput& out);

    static bool available(Tool tool);
    // Lists the archive; false when the tool cannot (not installed, or it refuses the file).
    bool list();
    // The picture entries listed, in order.
    std::vector<std::string> pictureNames() const;
    // Sends the listed pages from `first` on (list mode) or unpacks them (unpack mode).
    // Throws Failure where it stops.
    void run(size_t first);
    // The picture entry `index` is encrypted (as the tool lists it).
    bool isEncrypted(size_t index) const;
    std::string lastMessage() const { return mMessage; }

private:
    std::string archivePath() const;
    bool listUnar();
    bool listSevenZip();
    void unpack(size_t first);

    Tool mTool;
    const HelperOptions& mOptions;
    PageOutput& mOut;
    std::vector<Entry> mEntries;
    std::string mMessage; // the tool's complaint, for a failure's detail
};

} // namespace duofolio::unpack
