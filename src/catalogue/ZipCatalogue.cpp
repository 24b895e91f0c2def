// SPDX-License-Identifier: MIT
#include "catalogue/ZipCatalogue.h"

#include "base/Error.h"
#include "catalogue/DiskSpaceGuard.h"
#include "catalogue/EntryExtractor.h"
#include "catalogue/ZipReader.h"
#include "setup/ViewerState.h"

#include <QFile>
#include <QFuture>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <deque>
#include <functional>
#include <unistd.h>

namespace duofolio {

namespace {

struct Copied {
    QString path;
    QString error;
};

// Copies can be written out of order when no two entries share a copy path and no copy's
// path is a folder on another's way (a file "a" and a file "a/b"): then the order of the
// writes cannot change what is written.
bool copiesAreIndependent(const ZipReader& reader, const QString& tempFolder)
{
    QSet<QString> files, folders;
    for (int i = 0; i < reader.count(); ++i) {
        const QString& name = reader.name(i);
        if (reader.indexOf(name) != i)
            return false; // the lookup would extract an earlier entry of the same name
        QStringList parts;
        try {
            parts = EntryExtractor::safeParts(name);
        } catch (const Error&) {
            return false;
        }
        const bool folder = name.endsWith(u'/') || name.endsWith(u'\\');
        QString path = tempFolder;
        for (qsizetype p = 0; p < parts.size(); ++p) {
            path += u'/' + parts[p];
            if (p + 1 < parts.size() || folder)
                folders.insert(path);
            else if (files.contains(path))
                return false;
            else
                files.insert(path);
        }
    }
    for (const QString& file : std::as_const(files))
        if (folders.contains(file))
            return false;
    return true;
}

// The most room that `count` copies on disk at once can take: the largest entries together,
// each with a block for the file system's rounding.
uint64_t roomForCopies(const ZipReader& reader, size_t count)
{
    std::vector<uint64_t> sizes;
    sizes.reserve(size_t(reader.count()));
    for (int i = 0; i < reader.count(); ++i)
        sizes.push_back(reader.entry(i).size);
    count = std::min(count, sizes.size());
    std::partial_sort(sizes.begin(), sizes.begin() + qsizetype(count), sizes.end(), std::greater<>());
    uint64_t room = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t need = sizes[i] > UINT64_MAX - 65536 ? UINT64_MAX : sizes[i] + 65536;
        room = need > UINT64_MAX - room ? UINT64_MAX : room + need;
    }
    return room;
}

void removeCopy(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
}

} // namespace

QString ZipCatalogue::extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || name.indexOf(u'/', dot) >= 0 || name.indexOf(u'\\', dot) >= 0)
        return {};
    return name.mid(dot);
}

bool ZipCatalogue::isImageName(const QString& name)
{
    const QString ext = extensionOf(name);
    for (const QString& image : gazoExts)
        if (ext == image)
            return true;
    return false;
}

CatalogueResult ZipCatalogue::build(const QString& archivePath, const QString& tempFolder)
{
    CatalogueResult result;
    ZipReader reader;
    try {
        reader.open(archivePath);
    } catch (const Error& e) {
        result.error = e.message();
        return result;
    }

    const int count = reader.count();
    // Takes entry i's outcome in archive order; false stops the build.
    auto record = [&](int i, const Copied& copied) {
        if (!copied.error.isEmpty()) {
            result.error = copied.error;
            return false;
        }
        if (isImageName(reader.name(i)))
            result.items.append(reader.name(i));
        result.lastCopyPath = copied.path;
        removeCopy(copied.path); // fails for a folder entry: the folder stays
        return true;
    };
    auto copy = [&reader, &tempFolder](int i) {
        Copied copied;
        try {
            copied.path = EntryExtractor::extract(reader, reader.find(reader.name(i)), tempFolder);
        } catch (const Error& e) {
            copied.error = e.message();
        }
        return copied;
    };

    // Entries are extracted on the pool, a few ahead of the one being recorded, so that many
    // copies stand on disk at once: only when the disk has room for the largest of them
    // together. Otherwise each copy is made alone, and the space check of each copy is exact.
    const int threads = std::max(1, QThread::idealThreadCount());
    const size_t ahead = size_t(threads) * 2;
    if (count < 2 || !copiesAreIndependent(reader, tempFolder)
        || !DiskSpaceGuard::roomFor(tempFolder, roomForCopies(reader, ahead))) {
        for (int i = 0; i < count; ++i)
            if (!record(i, copy(i)))
                break;
        return result;
    }

    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    std::deque<QFuture<Copied>> jobs;
    int submitted = 0;
    for (int i = 0; i < count; ++i) {
        while (submitted < count && jobs.size() < ahead)
            jobs.push_back(QtConcurrent::run(&pool, copy, submitted++));
        const Copied copied = jobs.front().result();
        jobs.pop_front();
        if (!record(i, copied))
            break;
    }
    // After a failure, the copies made ahead of it are removed again.
    for (QFuture<Copied>& job : jobs) {
        const Copied copied = job.result();
        if (copied.error.isEmpty())
            removeCopy(copied.path);
    }
    return result;
}

} // namespace duofolio
