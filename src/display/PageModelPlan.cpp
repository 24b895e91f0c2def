// SPDX-License-Identifier: MIT
// The page model's spread plan: which pages stand together, kept up to date with the pages'
// sizes as they become known, and the turns that move through it.
#include "base/Runner.h"
#include "display/PageModel.h"
#include "input/PageWrap.h"

namespace duofolio {

int PageModel::slotOf(int index) const
{
    if (mSlotsStale) {
        mSlots.resize(size_t(count()));
        for (int i = 0; i < count(); ++i)
            mSlots[size_t(i)] = mBook ? mBook->slotOf(refOf(i)) : i;
        mSlotsStale = false;
    }
    return index >= 0 && index < count() ? mSlots[size_t(index)] : -1;
}

void PageModel::replan(bool keepSelection) const
{
    const std::shared_ptr<PageSizes> sizes = mBook ? mBook->sizes() : nullptr;
    mPlanSizes = sizes ? sizes->revision() : 0; // before the shapes are read: a later change is seen
    std::vector<bool> wide(static_cast<size_t>(count()));
    if (sizes) {
        const std::vector<bool> bySlot = sizes->wide();
        for (int i = 0; i < count(); ++i) {
            const int slot = slotOf(i);
            wide[size_t(i)] = slot >= 0 && size_t(slot) < bySlot.size() && bySlot[size_t(slot)];
        }
    }
    mPlan = SpreadPlan(count(), mPageMode, mOptions, wide, mAnchor);
    mPlanStale = false;
    // The spread selected keeps its first page: the pairing before it gives way.
    if (keepSelection && mSelected >= 0 && mPlan.startOf(mSelected) != mSelected) {
        mAnchor = mSelected;
        mPlan = SpreadPlan(count(), mPageMode, mOptions, wide, mAnchor);
    }
}

const SpreadPlan& PageModel::plan() const
{
    if (mPlanStale || (mBook && mBook->sizes()->revision() != mPlanSizes))
        replan(true);
    return mPlan;
}

void PageModel::sizesKnown()
{
    mSizesPending = false;
    if (!mBook || mPlanStale || mBook->sizes()->revision() == mPlanSizes)
        return;
    const SpreadPlan before = mPlan;
    replan(true);
    if (!(mPlan == before))
        emit planChanged();
}

void PageModel::noteDecodedSize(const Task& task, QSize size)
{
    if (!task.sizes || !task.sizes->note(task.slot, size, PageSizes::Decoded))
        return;
    if (!mSizesPending.exchange(true))
        Runner::post(this, [this] { sizesKnown(); });
}

void PageModel::setSpreadOptions(SpreadOptions options)
{
    if (options == mOptions)
        return;
    mOptions = options;
    mAnchor = -1;
    replan(false);
    if (mSelected >= 0)
        mSelected = mPlan.startOf(mSelected); // the redisplay that follows shows it
    emit spreadOptionsChanged(options);
}

PageModel::ShownSpread PageModel::shownSpreadAt(int page) const
{
    const Spread spread = plan().spreadAt(page);
    if (spread.first < 0)
        return { {}, mPageMode };
    if (mPageMode == kModeT || spread.pages < 2)
        return { { spread.first, spread.first }, kModeT };
    return { pagePair(spread.first, count(), mPageMode), mPageMode };
}

void PageModel::turn(int pages, int direction)
{
    if (direction == 0)
        return select(mSelected); // a turn of no steps stays
    const SpreadPlan& current = plan();
    if (pages == 1 && current.isPlanned() && count() > 0) {
        // One page on: the pairing begins there from now on.
        const int target = wrapPageIndex(mSelected, 1, direction, count());
        mAnchor = target;
        replan(false);
        select(target);
        return;
    }
    select(direction > 0 ? current.next(mSelected, pages) : current.previous(mSelected, pages));
}

int PageModel::turnWraps(int pages, int direction) const
{
    if (direction == 0 || count() == 0 || mSelected < 0)
        return 0;
    const SpreadPlan& current = plan();
    if (pages == 1 || !current.isPlanned())
        return turnLeavesBook(mSelected, pages, direction, count());
    // The plan wraps: the spread reached lies at or behind the selection going forward, at or
    // ahead of it going back.
    if (direction > 0)
        return current.next(mSelected, pages) <= mSelected ? +1 : 0;
    return current.previous(mSelected, pages) >= mSelected ? -1 : 0;
}

int PageModel::lastSpreadStart() const
{
    const SpreadPlan& current = plan();
    if (count() == 0)
        return -1;
    return current.isPlanned() ? current.startOf(count() - 1)
                               : duofolio::lastSpreadStart(count(), pageStepForMode(mPageMode));
}

int PageModel::lastOfSpread(int page) const
{
    const Spread spread = plan().spreadAt(page);
    return plan().isPlanned() && spread.first >= 0 ? spread.first + spread.pages - 1 : page;
}

} // namespace duofolio
