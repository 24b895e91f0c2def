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
//
// A guard is a small value handed to what writes copies. Made without a query it asks the
// file system; a test hands in a guard of its own query to stand in a small disk.
class DiskSpaceGuard {
public:
    static constexpr uint64_t kMargin = uint64_t(64) << 20;

    // The bytes that unprivileged writers may still use on the file system that holds
    // `folder` (or, while it does not exist yet, its nearest existing parent folder); nothing
    // when that cannot be found out. May be called on several threads at once.
    using FreeSpaceQuery = std::function<std::optional<uint64_t>(const QString& folder)>;

    DiskSpaceGuard() = default; // the file system's own free space
    explicit DiskSpaceGuard(FreeSpaceQuery query)
        : mQuery(std::move(query))
    {
    }

    std::optional<uint64_t> freeSpace(const QString& folder) const;
    // Empty when `size` more bytes written below `folder` leave the margin free; otherwise
    // the reason a copy of that size is refused, naming the space it needs.
    QString shortage(const QString& folder, uint64_t size) const;
    // Throws Error unless a copy of `size` bytes of the entry `entryName`, to be written at
    // `copyPath` below `folder`, leaves the margin free.
    void checkCopy(const QString& folder, const QString& entryName, const QString& copyPath, uint64_t size) const;

    // The file system's free space for `folder`, as a guard made without a query sees it.
    static std::optional<uint64_t> fileSystemFreeSpace(const QString& folder);

private:
    FreeSpaceQuery mQuery;
};

} // namespace duofolio
