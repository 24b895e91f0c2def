// SPDX-License-Identifier: MIT
#pragma once

#include "display/FileStamp.h"

#include <QString>
#include <memory>

namespace duofolio {

// One page as a file its decoder opens by path: the page's own file, a copy held in memory
// (an archive entry, /proc/self/fd/<n>) or a temporary copy on disk. A copy goes with the last
// PageFile that holds it.
class PageFile {
public:
    PageFile() = default;
    PageFile(QString path, QString name, FileStamp stamp = {}, std::shared_ptr<const void> copy = {})
        : mPath(std::move(path))
        , mName(std::move(name))
        , mStamp(stamp)
        , mCopy(std::move(copy))
    {
    }

    const QString& path() const { return mPath; } // what the decoder opens
    const QString& name() const { return mName; } // what messages call the page
    // The page's own file's size and time, taken before it was read; empty for an archive
    // entry (its archive's stamp stands for it).
    FileStamp stamp() const { return mStamp; }

private:
    QString mPath;
    QString mName;
    FileStamp mStamp;
    std::shared_ptr<const void> mCopy;
};

} // namespace duofolio
