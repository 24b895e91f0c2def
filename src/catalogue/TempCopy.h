// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/DiskSpaceGuard.h"

#include <QString>
#include <QStringList>

namespace duofolio {

class ZipReader;

// A temporary copy of one archive entry, as a regular file that decoders can open by path.
// The copy lies in a folder of its own inside the temp folder (created on demand), so two
// copies never share a path, even of the same entry at the same time; the file keeps the
// entry's name and extension:  <tempFolder>/copy-XXXXXX/<entry name made safe>.
// The destructor deletes the copy and the folders it made for it.
//
//     duofolio::TempCopy copy(st.FZFilMei, entryName, st.places.tempFolder(st.appDir));
//     QImageReader reader(copy.path());
class TempCopy {
public:
    // Extracts the entry named `entryName` (looked up as ZipReader::find does). Throws Error
    // naming the entry or the file system failure; nothing is left behind then. A copy the
    // disk has no room for is refused (DiskSpaceGuard).
    TempCopy(const ZipReader& reader, const QString& entryName, const QString& tempFolder,
        const DiskSpaceGuard& disk = {});
    // The same, opening the archive with a reader of its own for the copy's making.
    TempCopy(const QString& archivePath, const QString& entryName, const QString& tempFolder,
        const DiskSpaceGuard& disk = {});
    ~TempCopy();
    TempCopy(const TempCopy&) = delete;
    TempCopy& operator=(const TempCopy&) = delete;

    const QString& path() const { return mPath; }

private:
    void make(const ZipReader& reader, const QString& entryName, const QString& tempFolder,
        const DiskSpaceGuard& disk);
    void remove();

    QString mOwnFolder; // the unique folder inside the temp folder
    QStringList mFolders; // folders made below it for the entry's path, outermost first
    QString mPath;
};

} // namespace duofolio
