// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace duofolio {

class ZipReader;

// What cataloguing an archive produced: the image entries so far and, when a step failed,
// the error that stopped it.
struct CatalogueResult {
    QStringList items; // names of the image entries, in archive order
    QString lastCopyPath; // the copy path of the last entry checked; empty when none was
    QString error; // empty when every entry was checked
    bool failed() const { return !error.isEmpty(); }
};

// The ZIP catalogue. The list is the archive's entries whose names end in one of the nine
// image extensions, compared exactly (lower case), in archive order, straight from the
// central directory. Every entry is then checked as extracting it would check it, by
// ZipCheck: inflated in memory against its CRC-32, its copy's folders made in the temp folder
// and its copy path formed, with no copy written. The first entry that fails cuts the list
// there; the entries listed before it are kept.
class ZipCatalogue {
public:
    // The image entries of an open archive, in archive order; symbolic links are passed over,
    // as the other archive kinds pass them over.
    struct Listing {
        QStringList items; // their names
        std::vector<int> entries; // their entry indexes
        // Entries [0, entriesFor(n)) hold the first n items.
        int entriesFor(int items) const { return items <= 0 ? 0 : entries[size_t(items - 1)] + 1; }
        // The items among entries [0, entries).
        int itemsWithin(int entries) const;
    };
    static Listing list(const ZipReader& reader);
    // The path the copy of entry `index` takes: extracting it by name takes the first entry of
    // that name (ASCII case aside), under that entry's own name. Throws for a name that is not
    // a valid file name.
    static QString copyPathOf(const ZipReader& reader, int index, const QString& tempFolder);

    // Opens the archive, lists it and checks every entry, waiting for the end.
    static CatalogueResult build(const QString& archivePath, const QString& tempFolder);

    // The error for an unpacked archive (RAR, 7z, tar) that holds no picture entry at all. A ZIP
    // without one lists nothing, as it always has.
    static QString noPicturesMessage(const QString& archivePath);

    // From the last "." to the end, when no "\" or "/" follows it; empty otherwise.
    static QString extensionOf(const QString& name);
    // The extension equals one of the image extensions exactly (".JPG" is not one).
    static bool isImageName(const QString& name);
};

} // namespace duofolio
