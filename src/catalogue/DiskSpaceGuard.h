// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace duofolio {

// Keeps copies of archive entries from filling the disk. A page shown from an archive is
// written to the temp folder for its decoder, and an archive can state any size for an entry;
// so a copy is started only when the temp folder's file system keeps at least kMargin bytes
// free after it, and is refused otherwise with an error naming the entry and the space it
// needs. Where the free space cannot be found out, copies go ahead (the write itself then
// reports a full disk).
class DiskSpaceGuard {
public:
    static constexpr uint64_t kMargin = uint64_t(64) << 20;

    // The bytes that unprivileged writers may still use on the file system that holds
    // `folder` (or, while it does not exist yet, its nearest existing parent folder); nothing
    // when that cannot be found out. May be called on several threads at once.
    using FreeSpaceQuery = std::function<std::optional<uint64_t>(const QString& folder)>;
    // Replaces the query, so that tests can stand in a small disk; an empty query restores the
    // file system's own. Returns the query that was in use.
    static FreeSpaceQuery setFreeSpaceQuery(FreeSpaceQuery query);
    static std::optional<uint64_t> freeSpace(const QString& folder);

    // Empty when `size` more bytes written below `folder` leave the margin free; otherwise
    // the reason a copy of that size is refused, naming the space it needs.
    static QString shortage(const QString& folder, uint64_t size);
    // Throws Error unless a copy of `size` bytes of the entry `entryName`, to be written at
    // `copyPath` below `folder`, leaves the margin free.
    static void checkCopy(
        const QString& folder, const QString& entryName, const QString& copyPath, uint64_t size);
};

} // namespace duofolio
