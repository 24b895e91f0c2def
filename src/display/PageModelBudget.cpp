// SPDX-License-Identifier: MIT
// The page model's memory: the cache's budget, from the settings or sized by what the book
// needs as its pages and spreads are met.
#include "display/CacheBudget.h"
#include "display/PageModel.h"

#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace duofolio {

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

qint64 machineMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
}

// Raises `largest` to `bytes` when they are more; whether they were.
bool raiseTo(std::atomic<qint64>& largest, qint64 bytes)
{
    qint64 known = largest.load();
    while (bytes > known && !largest.compare_exchange_weak(known, bytes)) { }
    return bytes > known;
}

} // namespace

qint64 PageModel::automaticBudgetCeiling()
{
    return std::clamp(machineMemory() / 4, 64 * kMiB, 1024 * kMiB);
}

qint64 PageModel::cacheBudgetFor(int budgetMiB)
{
    const qint64 asked = qint64(std::max(0, budgetMiB)) * kMiB;
    const qint64 memory = machineMemory();
    return memory > 0 ? std::min(asked, memory) : asked;
}

void PageModel::setCacheBudgetSetting(int budgetMiB)
{
    mAutomaticBudget = budgetMiB < 0;
    if (mAutomaticBudget)
        followNeed();
    else
        mCache.setBudget(cacheBudgetFor(budgetMiB));
}

void PageModel::notePage(qint64 bytes)
{
    if (raiseTo(mLargestPage, bytes))
        followNeed();
}

void PageModel::noteSpread(qint64 spreadBytes, qint64 reductionBytes)
{
    const bool spreadGrew = raiseTo(mLargestSpread, spreadBytes);
    if (raiseTo(mLargestReduction, reductionBytes) || spreadGrew)
        followNeed();
}

void PageModel::followNeed()
{
    if (!mAutomaticBudget)
        return;
    // One at a time: the sizes only grow within a list, so the last budget set is the largest.
    std::lock_guard lock(mBudgetMutex);
    const CacheNeed need { mLargestPage.load(), mLargestSpread.load(), mLargestReduction.load(), kReadAheadDepth };
    const qint64 budget = cacheBudgetForNeed(need, automaticBudgetCeiling());
    if (budget != mCache.budget())
        mCache.setBudget(budget);
}

void PageModel::setOnScreen(const QImage& spread)
{
    mShownPicture = spread;
    setOnScreen(PageCache::costOf(spread));
}

void PageModel::setOnScreen(qint64 bytes)
{
    mCache.setOnScreen(bytes);
    noteSpread(bytes, 0);
}

} // namespace duofolio
