// SPDX-License-Identifier: MIT
#include "catalogue/TempCopy.h"

#include "base/Error.h"
#include "catalogue/EntryExtractor.h"
#include "catalogue/ZipReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace duofolio {

TempCopy::TempCopy(
    const ZipReader& reader, const QString& entryName, const QString& tempFolder, const DiskSpaceGuard& disk)
{
    make(reader, entryName, tempFolder, disk);
}

TempCopy::TempCopy(
    const QString& archivePath, const QString& entryName, const QString& tempFolder, const DiskSpaceGuard& disk)
{
    ZipReader reader;
    reader.open(archivePath);
    make(reader, entryName, tempFolder, disk);
}

TempCopy::~TempCopy()
{
    remove();
}

void TempCopy::make(
    const ZipReader& reader, const QString& entryName, const QString& tempFolder, const DiskSpaceGuard& disk)
{
    const int index = reader.find(entryName);
    // A name no file can have fails here, before there is a folder to leave behind.
    const QString& name = reader.name(index);
    QStringList parts = EntryExtractor::safeParts(name);
    QDir().mkpath(tempFolder);
    QByteArray pattern = QFile::encodeName(tempFolder + QStringLiteral("/copy-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        throw Error(QCoreApplication::translate("TempCopy", "一時フォルダを作成できません: %1\r\n%2")
                        .arg(tempFolder, QString::fromLocal8Bit(std::strerror(errno))));
    mOwnFolder = QFile::decodeName(pattern);
    if (!name.endsWith(u'/') && !name.endsWith(u'\\') && !parts.isEmpty())
        parts.removeLast();
    QString folder = mOwnFolder;
    for (const QString& part : parts) {
        folder += u'/' + part;
        mFolders.append(folder);
    }
    try {
        mPath = EntryExtractor::extract(reader, index, mOwnFolder, disk);
    } catch (...) {
        remove();
        throw;
    }
}

void TempCopy::remove()
{
    if (!mPath.isEmpty())
        ::unlink(QFile::encodeName(mPath).constData());
    for (auto it = mFolders.crbegin(); it != mFolders.crend(); ++it)
        ::rmdir(QFile::encodeName(*it).constData());
    if (!mOwnFolder.isEmpty())
        ::rmdir(QFile::encodeName(mOwnFolder).constData());
    mPath.clear();
    mFolders.clear();
    mOwnFolder.clear();
}

} // namespace duofolio
