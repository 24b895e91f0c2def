// SPDX-License-Identifier: MIT
#include "catalogue/PageSizes.h"

namespace duofolio {

namespace {

bool isWide(QSize size)
{
    return size.width() > size.height();
}

} // namespace

void PageSizes::reset(int count)
{
    const std::lock_guard lock(mMutex);
    mSizes.assign(size_t(std::max(count, 0)), QSize());
    mOrigins.assign(mSizes.size(), Unknown);
    ++mRevision;
}

bool PageSizes::note(int slot, QSize size, Origin origin)
{
    if (size.isEmpty() || origin == Unknown)
        return false;
    const std::lock_guard lock(mMutex);
    if (slot < 0 || size_t(slot) >= mSizes.size() || mOrigins[size_t(slot)] > origin)
        return false;
    const bool known = mOrigins[size_t(slot)] != Unknown;
    const bool wasWide = known && isWide(mSizes[size_t(slot)]);
    mSizes[size_t(slot)] = size;
    mOrigins[size_t(slot)] = origin;
    if (isWide(size) != wasWide)
        ++mRevision;
    return !known || isWide(size) != wasWide;
}

std::optional<QSize> PageSizes::at(int slot) const
{
    const std::lock_guard lock(mMutex);
    if (slot < 0 || size_t(slot) >= mSizes.size() || mOrigins[size_t(slot)] == Unknown)
        return std::nullopt;
    return mSizes[size_t(slot)];
}

std::vector<bool> PageSizes::wide() const
{
    const std::lock_guard lock(mMutex);
    std::vector<bool> wide(mSizes.size());
    for (size_t i = 0; i < mSizes.size(); ++i)
        wide[i] = mOrigins[i] != Unknown && isWide(mSizes[i]);
    return wide;
}

} // namespace duofolio
