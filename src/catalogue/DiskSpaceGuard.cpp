// SPDX-License-Identifier: MIT
#include "catalogue/DiskSpaceGuard.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <sys/statvfs.h>

namespace duofolio {

std::optional<uint64_t> DiskSpaceGuard::fileSystemFreeSpace(const QString& folder)
{
    QString path = folder;
    for (;;) {
        struct statvfs fs;
        if (statvfs(QFile::encodeName(path).constData(), &fs) == 0)
            return uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
        const QString parent = QFileInfo(path).path();
        if (parent == path || parent.isEmpty())
            return std::nullopt;
        path = parent;
    }
}

std::optional<uint64_t> DiskSpaceGuard::freeSpace(const QString& folder) const
{
    return mQuery ? mQuery(folder) : fileSystemFreeSpace(folder);
}

QString DiskSpaceGuard::shortage(const QString& folder, uint64_t size) const
{
    // An empty copy takes no room.
    if (size == 0)
        return {};
    const std::optional<uint64_t> free = freeSpace(folder);
    if (!free || (*free >= kMargin && *free - kMargin >= size))
        return {};
    return QCoreApplication::translate("DiskSpaceGuard",
        "一時フォルダのディスクの空きが足りません (必要な容量: %1 バイト、"
        "空き容量: %2 バイト、残しておく容量: %3 バイト)")
        .arg(QString::number(size), QString::number(*free), QString::number(kMargin));
}

void DiskSpaceGuard::checkCopy(
    const QString& folder, const QString& entryName, const QString& copyPath, uint64_t size) const
{
    const QString reason = shortage(folder, size);
    if (!reason.isEmpty())
        throw Error(
            QCoreApplication::translate("DiskSpaceGuard", "ZIP の項目を書き出せません: %1\r\n%2\r\n%3")
                .arg(entryName, copyPath, reason));
}

} // namespace duofolio
