// SPDX-License-Identifier: MIT
#include "catalogue/UnpackedSource.h"

#include "base/Error.h"
#include "books/BookFingerprint.h"
#include "catalogue/ArchiveUnpacker.h"

#include <QCoreApplication>
#include <exception>

namespace duofolio {

namespace {

QString messageOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QCoreApplication::translate("UnpackedSource", "不明なエラーが発生しました。");
    }
}

} // namespace

UnpackedSource::UnpackedSource(
    const QString& archive, const QString& tempFolder, const UnpackLimits& limits, const SourceHooks& hooks)
    : KeptSource(archive)
    , mUnpacker(std::make_unique<ArchiveUnpacker>(archive, tempFolder, limits))
    , mRunner(1, Runner::Normal) // the window waits for what it reads
{
    mUnpacker->setEntryGate(hooks.unpackGate);
    mUnpacker->setDiskSpaceGuard(hooks.disk);
}

UnpackedSource::~UnpackedSource()
{
    mUnpacker->cancel(); // the pass stops at its next block
    mRunner.waitForDone();
}

void UnpackedSource::list()
{
    // Reading the headers is quick, but a solid RAR must be decompressed to get past its
    // entries.
    mRunner.start([this, stamp = FileStamp::of(path)] {
        std::vector<UnpackedPage> pages;
        std::exception_ptr failure;
        try {
            pages = mUnpacker->listPages();
        } catch (...) {
            failure = std::current_exception();
        }
        Runner::post(this, [this, pages = std::move(pages), failure, stamp] {
            if (failure)
                return failListing(failure);
            QStringList names, files;
            QList<BookFingerprint::Entry> entries;
            for (const UnpackedPage& page : pages) {
                names << page.name;
                files << page.file;
                entries.append({ page.name, quint64(page.size) });
            }
            mFingerprint = BookFingerprint::of(entries);
            setKept(names, files, stamp);
        });
    });
}

QString UnpackedSource::fingerprint() const
{
    return mFingerprint;
}

void UnpackedSource::start()
{
    KeptSource::start(); // the sizes of the pages as they are kept
    mRunner.start([this] {
        QString error;
        try {
            mUnpacker->run([this](const ArchiveUnpacker::Progress&) { reportProgress(); });
        } catch (...) {
            error = messageOf(std::current_exception());
        }
        {
            const std::lock_guard lock(mEndMutex);
            mError = error;
            mEnded = true;
        }
        wakeWaiters();
        Runner::post(this, [this] {
            readSizesOfKept();
            emit ended();
        });
    });
}

void UnpackedSource::reportProgress()
{
    wakeWaiters();
    if (!mReportPending.exchange(true))
        Runner::post(this, [this] {
            mReportPending = false;
            readSizesOfKept();
            emit progressed();
        });
}

void UnpackedSource::cancel()
{
    KeptSource::cancel();
    mUnpacker->cancel();
}

int UnpackedSource::available() const
{
    return mUnpacker->keptCount();
}

bool UnpackedSource::hasEnded() const
{
    const std::lock_guard lock(mEndMutex);
    return mEnded;
}

QString UnpackedSource::error() const
{
    const std::lock_guard lock(mEndMutex);
    return mError;
}

QString UnpackedSource::progressText() const
{
    return QCoreApplication::translate("UnpackedSource", "展開中 %1/%2").arg(available()).arg(count());
}

QString UnpackedSource::folder() const
{
    return mUnpacker->folder();
}

QString UnpackedSource::captionAfterCut() const
{
    const int kept = available();
    return kept > 0 ? files().value(kept - 1) : QString();
}

} // namespace duofolio
