// SPDX-License-Identifier: MIT
#pragma once

#include "base/Types.h"

#include <QString>
#include <QtGlobal>

namespace duofolio {

// Which book a record is about. A book is a folder or an archive, known by its absolute path;
// an archive also by its size and time, and by a fingerprint of its directory (the first
// entries' names and checksums, BookFingerprint) that stays the same when the archive is moved
// or renamed.
struct BookKey {
    QString path; // absolute
    bool isArchive = false;
    qint64 size = -1; // the archive's size and modification time; -1 and 0 for a folder
    qint64 modifiedNs = 0;
    QString fingerprint; // empty for a folder, or when the archive's directory is not known
    bool operator==(const BookKey&) const = default;
};

// What the viewer remembers of a book: where the reader was and how the book was shown.
struct BookRecord {
    BookKey key;
    int page = 0; // list index of the first page of the spread last shown
    QString pageName; // that page's name, to find it again in a list that changed
    int pageCount = 0; // the pages the list held
    PageMode pageMode = kModeR;
    Arrangement arrangement = kArrangeW;
    bool fit = false;
    bool coverAlone = false; // the first page stands alone
    bool widePageAlone = false; // a page wider than tall stands alone
    qint64 lastRead = 0; // ms since the epoch; 0: the store sets the time it is told
    // Set by BookStore::find when the book was found under another path that no longer
    // exists (it was moved or renamed): the record under that path goes when this one is
    // remembered.
    QString movedFrom;
    bool operator==(const BookRecord&) const = default;

    // The list index to show for this record in a list of `names`: the page of the
    // remembered name nearest the remembered index, else the remembered index within the
    // list, else 0 (an empty list: -1).
    int pageIn(const QStringList& names) const;
    // The book's name for menus: its folder's or archive's own name.
    QString displayName() const;
};

} // namespace duofolio
