// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace duofolio {

// What cataloguing an archive produced: the image entries so far and, when a step failed,
// the error that stopped it.
struct CatalogueResult {
    QStringList items; // names of the image entries, in archive order
    QString lastCopyPath; // the copy path of the last entry extracted; empty when none was
    QString error; // empty when every entry was extracted
    bool failed() const { return !error.isEmpty(); }
};

// The ZIP catalogue: every entry, in archive order, is extracted into the temp folder (by the
// safe path of EntryExtractor), checked, and deleted again; entries whose names end in one of
// the nine image extensions, compared exactly (lower case), are listed. The first entry that
// cannot be extracted stops the build; the entries listed before it are kept. Entries are
// extracted on all cores while the list still grows in archive order (when no two copies
// could meet on disk, and the disk has room for several copies at once: DiskSpaceGuard).
class ZipCatalogue {
public:
    static CatalogueResult build(const QString& archivePath, const QString& tempFolder);

    // From the last "." to the end, when no "\" or "/" follows it; empty otherwise.
    static QString extensionOf(const QString& name);
    // The extension equals one of the image extensions exactly (".JPG" is not one).
    static bool isImageName(const QString& name);
};

} // namespace duofolio
