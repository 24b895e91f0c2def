// SPDX-License-Identifier: MIT
#include "catalogue/ArchiveUnpacker.h"

#include "base/Error.h"

#include <QDir>

namespace duofolio {

ArchiveUnpacker::ArchiveUnpacker(const QString& archivePath, const QString& tempFolder)
    : mArchivePath(archivePath)
{
    Q_UNUSED(tempFolder);
}

ArchiveUnpacker::~ArchiveUnpacker() = default;

void ArchiveUnpacker::run(const std::function<void(const Progress&)>& progress)
{
    Q_UNUSED(progress);
    throw Error(QStringLiteral("アーカイブを開けません: %1").arg(mArchivePath));
}

void ArchiveUnpacker::cancel()
{
    mCancelled = true;
}

const std::vector<UnpackedPage>& ArchiveUnpacker::pages() const
{
    return mPages;
}

QString ArchiveUnpacker::folder() const
{
    return mFolder;
}

QString ArchiveUnpacker::archivePath() const
{
    return mArchivePath;
}

bool ArchiveUnpacker::isUnpackedArchiveName(const QString& path)
{
    static const char* const kSuffixes[] = { ".rar", ".cbr", ".7z", ".cb7", ".tar", ".cbt" };
    for (const char* suffix : kSuffixes) {
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void ArchiveUnpacker::removeLeftovers(const QString& tempFolder)
{
    Q_UNUSED(tempFolder);
}

} // namespace duofolio
