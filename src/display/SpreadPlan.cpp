// SPDX-License-Identifier: MIT
#include "display/SpreadPlan.h"

#include "input/PageWrap.h"

namespace duofolio {

SpreadPlan::SpreadPlan(
    int count, PageMode mode, SpreadOptions options, const std::vector<bool>& wide, int anchor)
    : mCount(count > 0 ? count : 0)
    , mMode(mode)
{
    if (mode == kModeT || (!options.coverAlone && !options.widePageAlone))
        return; // the plain pairing
    const auto isWide
        = [&](int page) { return options.widePageAlone && size_t(page) < wide.size() && wide[size_t(page)]; };
    mStarts.resize(size_t(mCount));
    for (int page = 0; page < mCount;) {
        const bool alone = (options.coverAlone && page == 0) || isWide(page) || page + 1 >= mCount
            || isWide(page + 1) || page + 1 == anchor;
        mStarts[size_t(page)] = page;
        if (!alone)
            mStarts[size_t(page + 1)] = page;
        page += alone ? 1 : 2;
    }
}

int SpreadPlan::startOf(int page) const
{
    if (page < 0 || page >= mCount)
        return -1;
    return isPlanned() ? mStarts[size_t(page)] : page;
}

Spread SpreadPlan::spreadAt(int page) const
{
    const int first = startOf(page);
    if (first < 0)
        return {};
    if (!isPlanned())
        return { first, mMode == kModeT ? 1 : 2 };
    const bool paired = first + 1 < mCount && mStarts[size_t(first + 1)] == first;
    return { first, paired ? 2 : 1 };
}

int SpreadPlan::next(int page, int step) const
{
    if (!isPlanned())
        return wrapPageIndex(page, step, +1, mCount);
    const Spread spread = spreadAt(page);
    if (spread.first < 0)
        return mCount > 0 ? 0 : -1;
    const int after = spread.first + spread.pages;
    return after < mCount ? after : 0;
}

int SpreadPlan::previous(int page, int step) const
{
    if (!isPlanned())
        return wrapPageIndex(page, step, -1, mCount);
    const int first = startOf(page);
    if (mCount == 0)
        return -1;
    return first <= 0 ? startOf(mCount - 1) : startOf(first - 1);
}

std::vector<Spread> SpreadPlan::spreads() const
{
    std::vector<Spread> all;
    if (!isPlanned())
        return all;
    for (int page = 0; page < mCount; page += all.back().pages)
        all.push_back(spreadAt(page));
    return all;
}

} // namespace duofolio
