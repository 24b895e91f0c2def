// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace duofolio {

class ZipReader;

// One archive entry as a file held in memory only (an anonymous memory file), which decoders
// open by path like any file: /proc/self/fd/<n>. Nothing is written to disk, and the file goes
// when the object does. The bytes are checked on the way in, as every read of an entry is.
//
//     if (auto copy = duofolio::MemoryCopy::make(reader, index))
//         loadPage(copy->path(), entryName);
class MemoryCopy {
public:
    // Entries larger than this go through a copy on disk instead.
    static constexpr uint64_t kMaxBytes = uint64_t(256) << 20;

    // Reads entry `index` into memory. A damaged entry throws the reader's Error naming it.
    // Returns null when the entry is too large, or the system offers no memory file or no room
    // for this one: the caller then makes a copy on disk.
    static std::unique_ptr<MemoryCopy> make(const ZipReader& reader, int index);

    ~MemoryCopy();
    MemoryCopy(const MemoryCopy&) = delete;
    MemoryCopy& operator=(const MemoryCopy&) = delete;

    const QString& path() const { return mPath; }

private:
    explicit MemoryCopy(int fd);

    int mFd = -1;
    QString mPath;
};

} // namespace duofolio
