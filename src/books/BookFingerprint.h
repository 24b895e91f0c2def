// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace duofolio {

// What stays the same when an archive is moved or renamed: its pages' names, in the archive's
// order, each with the checksum the archive keeps for it (a ZIP entry's CRC-32), or its size
// where the archive keeps none.
struct BookFingerprint {
    struct Entry {
        QString name;
        quint64 check = 0;
    };
    // How many of the first entries count.
    static constexpr int kEntries = 16;

    // A text that names the directory: the number of entries and the first kEntries entries,
    // hashed. Empty for an archive without entries, which nothing could tell from another.
    static QString of(const QList<Entry>& entries);
};

} // namespace duofolio
