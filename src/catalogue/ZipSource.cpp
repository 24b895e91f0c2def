// SPDX-License-Identifier: MIT
#include "catalogue/ZipSource.h"

#include "base/Error.h"
#include "books/BookFingerprint.h"
#include "catalogue/MemoryCopy.h"
#include "catalogue/TempCopy.h"
#include "catalogue/ZipCheck.h"
#include "catalogue/ZipReader.h"
#include "display/HeaderSize.h"
#include "export/PictureFile.h"
#include "export/ZipHandOff.h"

#include <QCoreApplication>
#include <unordered_map>

namespace duofolio {

ZipSource::ZipSource(
    const QString& archive, const QString& tempFolder, const SourceHooks& hooks, const UnpackLimits& limits)
    : PageSource(Archive, archive)
    , mTempFolder(tempFolder)
    , mHooks(hooks)
    , mLimits(limits)
{
}

ZipSource::~ZipSource()
{
    mCheck.reset(); // cancels, and waits for its workers
}

std::shared_ptr<const ZipReader> ZipSource::reader() const
{
    const std::lock_guard lock(mReaderMutex);
    return mReader;
}

void ZipSource::openReader()
{
    {
        const std::lock_guard lock(mReaderMutex);
        mReader.reset();
    }
    auto reader = std::make_shared<ZipReader>();
    reader->setLimits(mLimits);
    countOpen();
    reader->open(path);
    const std::lock_guard lock(mReaderMutex);
    mReader = std::move(reader);
}

void ZipSource::list()
{
    try {
        // The stamp before the open: a change while it is read shows as a change later.
        const FileStamp stamp = FileStamp::of(path);
        openReader();
        mListing = ZipCatalogue::list(*reader());
        setListed(mListing.items, stamp);
    } catch (...) {
        failListing(std::current_exception());
    }
}

bool ZipSource::refresh()
{
    const FileStamp now = FileStamp::of(path);
    if (reader() && now.exists() && now == stamp())
        return false;
    // Rewritten (or gone): what was read from it is stale, and the reader is opened again.
    setStamp(now);
    // The check under way reads the archive as it was: its sizes are no longer this book's.
    mSizesLive->store(false);
    sizes()->reset(count());
    openReader();
    return true;
}

QString ZipSource::fingerprint() const
{
    const std::shared_ptr<const ZipReader> zip = reader();
    if (!zip)
        return {};
    QList<BookFingerprint::Entry> entries;
    for (size_t i = 0; i < mListing.entries.size(); ++i) {
        const ZipEntry& entry = zip->entry(mListing.entries[i]);
        entries.append({ entry.name, entry.crc });
    }
    return BookFingerprint::of(entries);
}

bool ZipSource::isReadable() const
{
    return reader() != nullptr;
}

PageSource::Reading ZipSource::reading(const PageRef& page) const
{
    // The entry of that name, as extracting it by name finds it: the first one (ASCII case
    // aside).
    return [reader = reader(), name = page.name, archive = path, temp = mTempFolder, disk = mHooks.disk] {
        if (!reader)
            throw Error(
                QCoreApplication::translate("ZipSource", "ZIP ファイルを開けません: %1").arg(archive));
        const int index = reader->find(name);
        if (std::shared_ptr<const MemoryCopy> copy = MemoryCopy::make(*reader, index))
            return PageFile(copy->path(), name, {}, copy);
        auto copy = std::make_shared<const TempCopy>(*reader, name, temp, disk);
        return PageFile(copy->path(), name, {}, copy);
    };
}

QString ZipSource::fileForOtherProgram(const PageRef& page, const QString& folder) const
{
    const std::shared_ptr<const ZipReader> zip = reader();
    if (!zip)
        throw Error(QCoreApplication::translate("ZipSource", "ZIP ファイルを開けません: %1").arg(path));
    makeFolder(folder);
    const QString target = zipHandOffPath(folder, page.name);
    const std::unique_ptr<QIODevice> stream = zip->openStream(page.name);
    copyStreamToFile(*stream, target);
    return target;
}

QString ZipSource::captionWhenListed() const
{
    // The caption the whole catalogue leaves: the last entry's copy path (a name that cannot
    // be one fails the check, which then sets the caption).
    const std::shared_ptr<const ZipReader> zip = reader();
    if (!zip || zip->count() == 0)
        return {};
    try {
        return ZipCatalogue::copyPathOf(*zip, zip->count() - 1, mTempFolder);
    } catch (const Error&) {
        return {};
    }
}

QString ZipSource::captionAfterCut() const
{
    return mCheck ? mCheck->lastCopyPath() : QString();
}

void ZipSource::start()
{
    if (mCheck || !reader())
        return;
    mCheck = std::make_unique<ZipCheck>(reader(), mTempFolder);
    mCheck->setEntryGate(mHooks.zipCheckGate);
    if (mHooks.readPageSizes)
        mCheck->setEntryLook(sizeLook());
    connect(mCheck.get(), &ZipCheck::progressed, this, &PageSource::progressed);
    connect(mCheck.get(), &ZipCheck::finished, this, &PageSource::ended);
    mCheck->start();
}

ZipCheck::EntryLook ZipSource::sizeLook()
{
    // The pages each entry stands for: its items, and the items of its name listed again (read
    // by name, they show the first entry of that name).
    auto pagesOf = std::make_shared<std::unordered_map<int, std::vector<int>>>();
    const std::shared_ptr<const ZipReader> zip = reader();
    for (qsizetype item = 0; item < mListing.items.size(); ++item)
        (*pagesOf)[zip->indexOf(mListing.items.at(item))].push_back(int(item));
    return [this, pagesOf, sizes = sizes(), live = mSizesLive](int entry, QByteArrayView bytes) {
        const auto pages = pagesOf->find(entry);
        if (pages == pagesOf->end() || !live->load())
            return;
        const std::optional<QSize> size = HeaderSize::of(bytes);
        if (!size)
            return;
        bool news = false;
        for (const int page : pages->second)
            news = sizes->note(page, *size, PageSizes::Header) || news;
        if (news)
            reportSizes(); // the check stops before its owner goes
    };
}

void ZipSource::cancel()
{
    if (mCheck)
        mCheck->cancel();
}

void ZipSource::yieldToWindow()
{
    if (mCheck)
        mCheck->lowerPriority();
}

int ZipSource::sound() const
{
    return mCheck ? mListing.itemsWithin(mCheck->checked()) : 0;
}

bool ZipSource::hasEnded() const
{
    return mCheck && mCheck->isFinished();
}

QString ZipSource::error() const
{
    return mCheck ? mCheck->error() : QString();
}

QString ZipSource::progressText() const
{
    return mCheck
        ? QCoreApplication::translate("ZipSource", "確認中 %1/%2").arg(mCheck->checked()).arg(mCheck->count())
        : QString();
}

} // namespace duofolio
