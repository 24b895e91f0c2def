// SPDX-License-Identifier: MIT
#include "catalogue/SizeScan.h"

#include "display/HeaderSize.h"

namespace duofolio {

SizeScan::SizeScan(std::shared_ptr<PageSizes> sizes, std::function<void()> noticed)
    : mSizes(std::move(sizes))
    , mNoticed(std::move(noticed))
    , mRunner(1, Runner::Lowered)
{
}

SizeScan::~SizeScan()
{
    stop();
    mRunner.waitForDone();
}

void SizeScan::setFiles(const QStringList& files, int readable)
{
    {
        const std::lock_guard lock(mMutex);
        mFiles = files;
    }
    reach(readable);
}

void SizeScan::reach(int readable)
{
    const std::lock_guard lock(mMutex);
    mReadable = std::min<int>(std::max(readable, mReadable), int(mFiles.size()));
    if (mRunning || mNext >= mReadable || mStopped.load())
        return;
    mRunning = true;
    mRunner.start([this] { work(); });
}

void SizeScan::stop()
{
    mStopped = true;
}

void SizeScan::work()
{
    for (;;) {
        QString file;
        int slot = 0;
        {
            const std::lock_guard lock(mMutex);
            if (mStopped.load() || mNext >= mReadable) {
                mRunning = false;
                return;
            }
            slot = mNext++;
            file = mFiles.at(slot);
        }
        if (mSizes->at(slot))
            continue; // a decode told it first
        const std::optional<QSize> size = HeaderSize::ofFile(file);
        if (size && mSizes->note(slot, *size, PageSizes::Header) && mNoticed)
            mNoticed();
    }
}

} // namespace duofolio
