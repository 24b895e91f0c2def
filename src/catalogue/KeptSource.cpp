// SPDX-License-Identifier: MIT
#include "catalogue/KeptSource.h"

#include "base/Error.h"
#include "export/PictureFile.h"
#include "export/ZipHandOff.h"

#include <QCoreApplication>
#include <QFile>

namespace duofolio {

KeptSource::KeptSource(const QString& archive)
    : PageSource(Kept, archive)
    , mSizeScan(sizes(), [this] { reportSizes(); })
{
}

KeptSource::KeptSource(const QString& archive, const QStringList& names, const QStringList& files)
    : KeptSource(archive)
{
    setKept(names, files, FileStamp::of(archive));
}

void KeptSource::setKept(const QStringList& names, const QStringList& files, FileStamp stamp)
{
    mFiles = files;
    setListed(names, stamp);
}

void KeptSource::start()
{
    mSizeScan.setFiles(mFiles, available());
}

void KeptSource::cancel()
{
    mSizeScan.stop();
}

QString KeptSource::fileOf(const PageRef& page) const
{
    return mFiles.value(slotOf(page));
}

PageSource::Reading KeptSource::reading(const PageRef& page) const
{
    return [file = fileOf(page), name = page.name] {
        if (file.isEmpty())
            throw Error(QCoreApplication::translate("KeptSource", "展開した画像がありません: %1").arg(name));
        // Errors name the entry, as for a ZIP.
        return PageFile(file, name, FileStamp::of(file));
    };
}

FileStamp KeptSource::stampOf(const PageRef& page) const
{
    return FileStamp::of(fileOf(page));
}

QString KeptSource::fileForOtherProgram(const PageRef& page, const QString& folder) const
{
    // Handed over as a ZIP entry is, through a copy: the kept copy stays ours, so what the
    // other program does to its file never shows as a page of the list.
    const QString keptCopy = fileOf(page);
    if (keptCopy.isEmpty())
        throw Error(QCoreApplication::translate("KeptSource", "展開した画像がありません: %1").arg(page.name));
    QFile source(keptCopy);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("KeptSource", "ファイルを開けません: %1\r\n%2")
                        .arg(keptCopy, source.errorString()));
    makeFolder(folder);
    const QString target = zipHandOffPath(folder, page.name);
    copyStreamToFile(source, target);
    return target;
}

QString KeptSource::captionWhenListed() const
{
    return mFiles.isEmpty() ? QString() : mFiles.last(); // as a ZIP list's: the last page's copy
}

} // namespace duofolio
