// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/UnpackSandbox.h"

#include <QString>
#include <QtGlobal>
#include <chrono>

namespace duofolio {

// What one archive may cost. An entry past maxEntryBytes, or one that past
// ratioFloorBytes has come out more than maxRatio times the archive bytes read for it (no
// picture compresses so well), is refused naming it; the pages before it stay. An unpacked
// archive's helper holds to all of it; a ZIP archive read in place holds its entries to the
// entry caps (ZipReader::setLimits).
struct UnpackLimits {
    qint64 maxEntryBytes = qint64(1) << 30;
    qint64 maxTotalBytes = qint64(64) << 30;
    qint64 ratioFloorBytes = qint64(64) << 20;
    qint64 maxRatio = 1000;
    qint64 maxMemoryBytes = qint64(2) << 30; // the helper's address space
    int maxCpuSeconds = 600; // the helper's CPU time (each of its tools has as much)
    int maxOpenFiles = 64;
    // The helper is killed when it has said nothing for this long.
    std::chrono::milliseconds idleTimeout { 60000 };
    UnpackSandbox::Mode sandbox = UnpackSandbox::Mode::Automatic;
    bool fallbacks = true; // unar and 7zz read what libarchive cannot
    QString helperPath; // empty: duofolio-unpack beside the program
};

} // namespace duofolio
