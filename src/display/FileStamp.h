// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

namespace duofolio {

// A file's size and modification time, as far as they tell that it has changed: a kept page
// or an open archive whose file no longer has the same stamp is read again.
struct FileStamp {
    qint64 size = -1; // -1: the file could not be looked at
    qint64 modifiedNs = 0; // modification time in nanoseconds
    bool operator==(const FileStamp&) const = default;
    bool exists() const { return size >= 0; }

    static FileStamp of(const QString& path);
};

} // namespace duofolio
