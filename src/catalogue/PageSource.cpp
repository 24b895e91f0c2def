// SPDX-License-Identifier: MIT
#include "catalogue/PageSource.h"

#include "base/Runner.h"
#include "base/Types.h"
#include "catalogue/FolderSource.h"
#include "catalogue/SourceHooks.h"
#include "catalogue/UnpackedSource.h"
#include "catalogue/ZipSource.h"
#include "setup/StartupRules.h"

namespace duofolio {

PageSource::PageSource(Kind kind, QString path)
    : kind(kind)
    , path(std::move(path))
{
}

PageSource::~PageSource() = default;

std::shared_ptr<PageSource> PageSource::open(const Place& place, const SourceHooks& hooks)
{
    if (place.isFolder)
        return std::make_shared<FolderSource>(place.path, place.masks);
    switch (StartupRules::fileKindOf(place.path)) {
    case kZipArchive:
        return std::make_shared<ZipSource>(place.path, place.tempFolder, hooks, place.unpackLimits);
    case kPackedArchive:
        return std::make_shared<UnpackedSource>(place.path, place.tempFolder, place.unpackLimits, hooks);
    default:
        return std::make_shared<FolderSource>(StartupRules::folderOf(place.path), place.masks);
    }
}

const PageSource& PageSource::none()
{
    static const struct NoSource : FolderSource {
        NoSource()
            : FolderSource(None, {}, {})
        {
        }
    } none;
    return none;
}

bool PageSource::isListed() const
{
    return mListed;
}

void PageSource::checkListed() const
{
    if (mListingFailure)
        std::rethrow_exception(mListingFailure);
}

void PageSource::setListed(QStringList names, FileStamp stamp)
{
    mNames = std::move(names);
    mStamp = stamp;
    mSlots.clear();
    for (qsizetype i = 0; i < mNames.size(); ++i)
        mSlots[mNames.at(i)].append(int(i));
    mSizes->reset(int(mNames.size()));
    mListed = true;
    emit listed();
}

void PageSource::failListing(std::exception_ptr failure)
{
    mListingFailure = std::move(failure);
    mListed = true;
    emit listed();
}

int PageSource::slotOf(const PageRef& page) const
{
    const auto found = mSlots.constFind(page.name);
    if (found == mSlots.cend() || page.occurrence < 0 || page.occurrence >= found->size())
        return count();
    return found->at(page.occurrence);
}

FileStamp PageSource::stampOf(const PageRef&) const
{
    return {};
}

QString PageSource::fileOf(const PageRef&) const
{
    return {};
}

bool PageSource::refresh()
{
    return false;
}

bool PageSource::waitAvailable(const PageRef& page, std::stop_token stop) const
{
    std::unique_lock lock(mWaitMutex);
    mWaitChanged.wait(lock, stop, [&] { return isAvailable(page) || hasEnded(); });
    return isAvailable(page);
}

void PageSource::wakeWaiters() const
{
    {
        // Taken so that a waiter between its test and its sleep is not passed over.
        const std::lock_guard lock(mWaitMutex);
    }
    mWaitChanged.notify_all();
}

void PageSource::reportSizes()
{
    if (mSizesReportPending.exchange(true))
        return;
    Runner::post(this, [this] {
        mSizesReportPending = false;
        emit sizesKnown();
    });
}

} // namespace duofolio
