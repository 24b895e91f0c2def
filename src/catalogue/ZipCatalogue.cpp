// SPDX-License-Identifier: MIT
#include "catalogue/ZipCatalogue.h"

#include "catalogue/EntryExtractor.h"
#include "catalogue/ZipReader.h"
#include "setup/Error.h"
#include "setup/ViewerState.h"

#include <QFile>
#include <QFuture>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <deque>
#include <unistd.h>

namespace duofolio {

namespace {
// Entries up to this size are decoded ahead on the pool; larger ones stream to disk in turn.
constexpr uint64_t kDecodeAheadLimit = 64ull * 1024 * 1024;

struct Decoded {
    QByteArray bytes;
    QString error;
};

struct Job {
    int index = 0; // the entry that the name lookup finds
    bool ahead = false;
    QFuture<Decoded> future;
};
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

    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    const size_t inFlight = size_t(pool.maxThreadCount()) * 2;
    std::deque<Job> jobs;
    int submitted = 0;
    const int count = reader.count();
    auto submit = [&] {
        while (submitted < count && jobs.size() < inFlight) {
            Job job;
            job.index = reader.indexOf(reader.name(submitted++));
            const ZipEntry& entry = reader.entry(job.index);
            job.ahead = !entry.isFolder() && entry.size <= kDecodeAheadLimit;
            if (job.ahead) {
                job.future = QtConcurrent::run(&pool, [&reader, index = job.index] {
                    Decoded d;
                    try {
                        d.bytes = reader.readAll(index);
                    } catch (const Error& e) {
                        d.error = e.message();
                    }
                    return d;
                });
            }
            jobs.push_back(std::move(job));
        }
    };

    for (int i = 0; i < count; ++i) {
        submit();
        Job job = std::move(jobs.front());
        jobs.pop_front();
        const QString& name = reader.name(i);
        try {
            QString path;
            if (job.ahead) {
                Decoded d = job.future.takeResult();
                if (!d.error.isEmpty())
                    throw Error(d.error);
                path = EntryExtractor::write(name, d.bytes, tempFolder);
            } else {
                path = EntryExtractor::extract(reader, job.index, tempFolder);
            }
            if (isImageName(name))
                result.items.append(name);
            result.lastCopyPath = path;
            ::unlink(QFile::encodeName(path).constData()); // fails for a folder entry: it stays
        } catch (const Error& e) {
            result.error = e.message();
            break;
        }
    }
    for (Job& job : jobs)
        if (job.ahead)
            job.future.waitForFinished();
    return result;
}

} // namespace duofolio
