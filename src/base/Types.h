// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace duofolio {

// Source kinds of the current list (filOrZip). kPackedArchive: an archive unpacked when opened
// (RAR, 7z, tar), its pages read from the copies kept then.
enum SourceKind : int { kFileAndFolder = 0, kZipArchive = 1, kFolder = 2, kPackedArchive = 3 };
// Page modes (pageMode): right-opening, left-opening, single page.
enum PageMode : int { kModeR = 1, kModeL = 2, kModeT = 3 };
// Spread arrangements (habaTaka): own sizes, common height.
enum Arrangement : int { kArrangeW = 1, kArrangeH = 3 };

// One program started directly with its arguments: never through a shell.
struct ProgramCall {
    QString program;
    QStringList arguments;
    bool operator==(const ProgramCall&) const = default;
};

} // namespace duofolio
