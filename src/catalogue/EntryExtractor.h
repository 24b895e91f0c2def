// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/DiskSpaceGuard.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace duofolio {

class ZipReader;

// Writes copies of archive entries below a folder. Entry names are outside input, so the copy's
// place is formed safely: "\" and "/" both separate, and a leading drive prefix ("C:"), empty
// parts (a leading "/"), "." and ".." are dropped, so every copy lands inside the folder. The
// folders on the way are created without following links, and the copy is always a new
// regular file (an existing file of that name is replaced, a link is never written through).
class EntryExtractor {
public:
    // The folder parts and the file name of the copy, relative to the folder.
    static QStringList safeParts(const QString& entryName);
    // folder + "/" + the safe parts joined by "/"; for a folder entry, ends in "/".
    static QString copyPath(const QString& folder, const QString& entryName);

    // Extracts entry `index` (checked while it is written) and returns the copy's path. A
    // folder entry creates only the folder. Throws Error naming the entry; a partly written
    // copy is removed first. A copy that would leave too little room on the disk is never
    // begun (the disk guard's check).
    static QString extract(
        const ZipReader& reader, int index, const QString& folder, const DiskSpaceGuard& disk = {});
    // The same for bytes already extracted and checked.
    static QString write(const QString& entryName, const QByteArray& bytes, const QString& folder,
        const DiskSpaceGuard& disk = {});
    // Makes the copy's place as extract() would, without writing a copy: creates its folders,
    // removes what stands at its path (a folder there stays, and fails as extract() fails) and
    // finds the folder writable. Throws the Error extract() throws for the same place; returns
    // the copy's path. No space is needed, so none is checked.
    static QString prepare(const QString& entryName, const QString& folder);
};

} // namespace duofolio
