// SPDX-License-Identifier: MIT
#include "catalogue/EntryExtractor.h"

#include "base/Error.h"
#include "catalogue/DiskSpaceGuard.h"
#include "catalogue/FileDescriptor.h"
#include "catalogue/ZipEntryStream.h"
#include "catalogue/ZipReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace duofolio {

namespace {

bool isFolderName(const QString& name)
{
    return name.endsWith(u'/') || name.endsWith(u'\\');
}

[[noreturn]] void fail(const QString& entryName, const QString& path, int err)
{
    throw Error(QCoreApplication::translate("EntryExtractor", "ZIP の項目を書き出せません: %1\r\n%2\r\n%3")
                    .arg(entryName, path, QString::fromLocal8Bit(std::strerror(err))));
}

// Opens (creating as needed) the folder that will hold the copy; never follows a link.
void openFolders(Fd& dir, const QString& base, const QStringList& folders, const QString& entryName)
{
    QDir().mkpath(base);
    dir.reset(::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        fail(entryName, base, errno);
    for (const QString& part : folders) {
        const QByteArray name = QFile::encodeName(part);
        if (mkdirat(dir.get(), name.constData(), 0777) != 0 && errno != EEXIST)
            fail(entryName, base, errno);
        const int sub = openat(dir.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0)
            fail(entryName, base, errno);
        dir.reset(sub);
    }
}

// The copy's folders opened (made as needed), and the copy's file name in the last of them.
struct Place {
    Fd dir;
    QString path;
    QString leaf; // empty for a folder entry
};

void openPlace(Place& place, const QString& entryName, const QString& folder)
{
    QStringList parts = EntryExtractor::safeParts(entryName);
    place.path = EntryExtractor::copyPath(folder, entryName);
    const bool folderEntry = isFolderName(entryName);
    if (!folderEntry && parts.isEmpty())
        throw Error(QCoreApplication::translate(
            "EntryExtractor", "ZIP の項目名がファイル名として正しくありません: %1")
                        .arg(entryName));
    place.leaf = folderEntry ? QString() : parts.takeLast();
    openFolders(place.dir, folder, parts, entryName);
}

using Producer = std::function<void(const std::function<void(const void*, size_t)>&)>;

QString writeCopy(const QString& entryName, const QString& folder, uint64_t size, const DiskSpaceGuard& disk,
    const Producer& produce)
{
    Place place;
    openPlace(place, entryName, folder);
    if (place.leaf.isEmpty())
        return place.path;
    // The written bytes never exceed the size: the entry's stream checks it.
    disk.checkCopy(folder, entryName, place.path, size);

    const QByteArray leafName = QFile::encodeName(place.leaf);
    unlinkat(place.dir.get(), leafName.constData(), 0);
    Fd out(openat(
        place.dir.get(), leafName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (out.get() < 0)
        fail(entryName, place.path, errno);
    try {
        produce([&](const void* data, size_t size) {
            auto* p = static_cast<const char*>(data);
            while (size > 0) {
                const ssize_t n = ::write(out.get(), p, size);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    fail(entryName, place.path, n < 0 ? errno : ENOSPC);
                p += n;
                size -= size_t(n);
            }
        });
    } catch (...) {
        out.reset();
        unlinkat(place.dir.get(), leafName.constData(), 0);
        throw;
    }
    return place.path;
}

} // namespace

QStringList EntryExtractor::safeParts(const QString& entryName)
{
    QString name = entryName;
    name.replace(u'\\', u'/');
    QStringList parts;
    const QStringList pieces = name.split(u'/');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString piece = pieces[i];
        // A drive prefix ("C:" or "C:name") at the very start.
        if (i == 0 && piece.size() >= 2 && piece[1] == u':' && piece[0].unicode() < 0x80
            && piece[0].isLetter())
            piece = piece.mid(2);
        if (piece.isEmpty() || piece == u"." || piece == u"..")
            continue;
        if (piece.contains(QChar(u'\0')))
            throw Error(QCoreApplication::translate(
                "EntryExtractor", "ZIP の項目名がファイル名として正しくありません: %1")
                            .arg(entryName));
        parts.append(piece);
    }
    return parts;
}

QString EntryExtractor::copyPath(const QString& folder, const QString& entryName)
{
    QString path = folder + u'/' + safeParts(entryName).join(u'/');
    if (isFolderName(entryName) && !path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString EntryExtractor::extract(
    const ZipReader& reader, int index, const QString& folder, const DiskSpaceGuard& disk)
{
    const QString& name = reader.name(index);
    return writeCopy(name, folder, reader.entry(index).size, disk, [&](const auto& sink) {
        ZipEntryStream stream(reader, index);
        for (auto chunk = stream.next(); !chunk.empty(); chunk = stream.next())
            sink(chunk.data(), chunk.size());
    });
}

QString EntryExtractor::write(
    const QString& entryName, const QByteArray& bytes, const QString& folder, const DiskSpaceGuard& disk)
{
    return writeCopy(entryName, folder, uint64_t(bytes.size()), disk,
        [&](const auto& sink) { sink(bytes.constData(), size_t(bytes.size())); });
}

QString EntryExtractor::prepare(const QString& entryName, const QString& folder)
{
    Place place;
    openPlace(place, entryName, folder);
    if (place.leaf.isEmpty())
        return place.path;
    // As extract() replaces an old file there; a name the file system cannot hold, or a
    // folder in the way, fails as the copy's creation would.
    const QByteArray leafName = QFile::encodeName(place.leaf);
    if (unlinkat(place.dir.get(), leafName.constData(), 0) != 0 && errno != ENOENT)
        fail(entryName, place.path, errno == ENAMETOOLONG ? ENAMETOOLONG : EEXIST);
    if (faccessat(place.dir.get(), ".", W_OK, AT_EACCESS) != 0)
        fail(entryName, place.path, errno);
    return place.path;
}

} // namespace duofolio
