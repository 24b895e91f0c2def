// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/UnpackProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace duofolio::unpack {

// The helper's command line, written by the viewer (HelperProcess): a mode and fixed options.
// The archive comes as descriptor 3, the private folder (unpack) as descriptor 4 and, for a
// multi-volume RAR, the archive's folder as descriptor 5 with the archive's name.
struct HelperOptions {
    enum class Mode { List, Unpack, Probe };
    Mode mode = Mode::List;
    std::vector<std::string> extensions; // picture names end in one of these, exactly
    uint64_t maxEntry = uint64_t(1) << 30; // bytes of one page
    uint64_t maxTotal = uint64_t(64) << 30; // bytes of all pages
    int64_t room = -1; // bytes the viewer found free past its margin; -1 unknown
    uint64_t margin = uint64_t(64) << 20; // bytes to leave free on the private folder's disk
    uint64_t ratioFloor = uint64_t(64) << 20; // past this, a page...
    uint64_t maxRatio = 1000; // ...may not be more than this many times the bytes read for it
    uint64_t maxMemory = uint64_t(2) << 30; // address space (not set in sanitizer builds)
    uint64_t maxCpuSeconds = 600;
    uint64_t maxFiles = 64;
    bool fallbacks = true; // unar/lsar and 7zz may read what libarchive cannot
    bool isolate = false; // leave the network by a namespace of its own (no bubblewrap)
    uint64_t archiveSize = 0; // set by the helper from the descriptor
    std::string volumeName; // the archive's name in its folder (descriptor 5), for volumes

    // Throws std::runtime_error for an option it does not know.
    static HelperOptions parse(int argc, char** argv);
};

constexpr int kArchiveFd = kArchiveFdInHelper;
constexpr int kFolderFd = kFolderFdInHelper;
constexpr int kVolumesFd = kVolumesFdInHelper;

} // namespace duofolio::unpack
