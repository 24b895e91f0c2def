// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace duofolio {

// The folder listing: a depth-first, pre-order walk that returns the full paths of the files
// whose bare names pass a MaskFilter.
//
// Each folder is enumerated in natural order (NaturalOrder: p2 before p10, letters without
// regard to case), so pages come in book order whatever order the file system keeps. A
// sub-folder's files stand where the sub-folder falls in that order. Hidden entries are included. The
// entry's directory type decides file or folder; only links and entries of unknown type are
// looked up. Links to folders are walked, but a folder already on the current path (a link
// cycle) is not entered again. Sub-folders that cannot be read are skipped silently.
class FolderWalker {
public:
    // Throws Error naming the folder when it is empty, malformed (holds a NUL), missing, not a
    // folder, or cannot be read; nothing is returned then.
    static QStringList listFiles(const QString& folder, const QString& maskText, bool subDirs);
};

} // namespace duofolio
