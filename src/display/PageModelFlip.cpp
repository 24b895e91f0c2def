// SPDX-License-Identifier: MIT
// The page model while the reader flips (a page key held, the page slider dragged): spreads are
// made ready one at a time where the reader will be once they are ready, and nothing is read
// for the spreads passed.
#include "base/Runner.h"
#include "display/PageModel.h"
#include "input/PageWrap.h"

#include <algorithm>
#include <cmath>

namespace duofolio {

namespace {

// Until a flip has timed its own turns: X's auto-repeat, 25 a second.
constexpr double kUsualRepeatMs = 40;

double averaged(double before, double now)
{
    return before <= 0 ? now : (3 * before + now) / 4;
}

} // namespace

bool PageModel::isReady(int start, const SpreadStyle& style) const
{
    const ShownSpread spread = shownSpreadAt(start);
    if (spread.pair.first < 0)
        return false;
    if (spread.single() && source().showsSinglePagesAsTheyAre()) {
        const int page = spread.pair.first;
        const std::optional<PageCache::Version> version = mCache.versionOf(page);
        return mCache.contains(page) && version && version->stamp == source().stampOf(refOf(page));
    }
    return isComposed(start, style);
}

int PageModel::flipLead() const
{
    // The time a spread takes: as met in this flip, else two page reads' processor time.
    const double work = mFlip.workMs > 0 ? mFlip.workMs : 2 * double(mReadMicroseconds.load()) / 1000;
    const double interval = mFlip.intervalMs > 0 ? mFlip.intervalMs : kUsualRepeatMs;
    return std::clamp(int(std::ceil(work / interval)), 1, kMaxFlipLead);
}

void PageModel::flipAhead(int selected, int direction, const SpreadStyle& style)
{
    if (!source().isReadable() || selected < 0 || selected >= count() || mCache.budget() == 0) {
        mReadAhead.dropAll();
        mWanted.clear();
        return;
    }
    using namespace std::chrono;
    const auto now = steady_clock::now();
    if (selected != mFlip.last) {
        if (mFlip.last >= 0)
            mFlip.intervalMs = averaged(mFlip.intervalMs, duration<double, std::milli>(now - mFlip.lastTurn).count());
        mFlip.last = selected;
        mFlip.lastTurn = now;
    }
    // The spreads from the selection on in the direction of the flip, as far as the lead reaches.
    const SpreadPlan& spreads = plan();
    const int step = pageStepForMode(mPageMode);
    const int lead = direction == 0 ? 0 : flipLead();
    std::vector<int> chain { selected };
    for (int i = 0; i < lead + 1 && direction != 0; ++i) {
        const int on = direction > 0 ? spreads.next(chain.back(), step) : spreads.previous(chain.back(), step);
        if (std::find(chain.begin(), chain.end(), on) != chain.end())
            break; // round the whole book
        chain.push_back(on);
    }
    const auto inChain = [&chain](int start) { return std::find(chain.begin(), chain.end(), start); };

    std::vector<PageCache::Key> wanted;
    std::vector<ReadAhead::Wish> jobs;
    std::unordered_map<int, SpreadRequest> requests;
    const bool underWay = mFlip.target >= 0 && !isReady(mFlip.target, style);
    if (direction == 0) {
        // The slider: the spread under way is finished (a decode stopped at every move would
        // show nothing while the slider moves); then the one at the selection.
        const int running = underWay && isMaking(mFlip.target) ? mFlip.target : -1;
        if (running >= 0 && running != selected)
            wishFlipSpread(running, wanted, jobs, requests, style);
        if (!isReady(selected, style)) {
            wishFlipSpread(selected, wanted, jobs, requests, style);
            if (running < 0) {
                mFlip.target = selected;
                mFlip.wishedAt = now;
            }
        }
    } else {
        // Ready ahead of the reader: kept until it is reached.
        for (size_t i = 1; i < chain.size(); ++i)
            if (isReady(chain[i], style))
                wanted.push_back(PageCache::Key::spread(chain[i]));
        const auto at = inChain(mFlip.target);
        if (!(underWay && at != chain.end() && at != chain.begin())) {
            // The next to make: the first not ready from the lead on.
            mFlip.target = -1;
            for (size_t i = size_t(std::min<int>(lead, int(chain.size()) - 1)); i < chain.size(); ++i)
                if (!isReady(chain[i], style)) {
                    mFlip.target = chain[i];
                    mFlip.wishedAt = now;
                    break;
                }
        }
        if (mFlip.target >= 0)
            wishFlipSpread(mFlip.target, wanted, jobs, requests, style);
    }
    mCache.setWantedSlots(wanted);
    mWanted = wanted;
    {
        std::lock_guard lock(mRequestMutex);
        mRequests = requests;
    }
    const auto jobsOf = [&jobs](ReadAhead::Wish::Kind kind) {
        return int(std::count_if(jobs.begin(), jobs.end(), [kind](const ReadAhead::Wish& w) { return w.kind == kind; }));
    };
    mCache.releaseUnwanted(jobsOf(ReadAhead::Wish::Page), jobsOf(ReadAhead::Wish::Spread));
    mReadAhead.wantJobs(std::move(jobs), false);
}

void PageModel::wishFlipSpread(int start, std::vector<PageCache::Key>& wanted, std::vector<ReadAhead::Wish>& jobs,
    std::unordered_map<int, SpreadRequest>& requests, const SpreadStyle& style)
{
    const ShownSpread spread = shownSpreadAt(start);
    if (spread.pair.first < 0)
        return;
    const bool asItIs = spread.single() && source().showsSinglePagesAsTheyAre();
    // A page shown as it is, with nothing to reduce for fit, is ready once read.
    const bool pageIsPicture = asItIs && style.fitArea.isEmpty();
    std::vector<int> pages { spread.pair.first };
    if (!spread.single() && spread.pair.second != spread.pair.first)
        pages.push_back(spread.pair.second);
    const quint64 generation = mCache.generation();
    for (const int index : pages) {
        wanted.push_back(PageCache::Key::page(index));
        if (mCache.contains(index))
            continue;
        jobs.push_back({ index, [this, task = taskFor(index), start, pageIsPicture] {
                            if (task.generation != mCache.generation() || mCache.contains(task.index))
                                return;
                            if (!readAndKeep(task, true).isNull() && pageIsPicture)
                                Runner::post(this, [this, start] { flipSpreadMade(start); });
                        } });
    }
    if (pageIsPicture)
        return;
    wanted.push_back(PageCache::Key::spread(start));
    SpreadRequest request { spread.pair, spread.mode, style, 0, {}, true, {} };
    request.style.composed = !asItIs;
    {
        std::lock_guard lock(mRequestMutex);
        request.serial = ++mRequestSerial;
    }
    requests[start] = request;
    jobs.push_back({ start, [this, start, generation, request] { composeAhead(start, generation, request); },
        ReadAhead::Wish::Spread });
}

bool PageModel::isMaking(int start) const
{
    const ShownSpread spread = shownSpreadAt(start);
    return mReadAhead.isRunning(start, ReadAhead::Wish::Spread)
        || mReadAhead.isRunning(spread.pair.first, ReadAhead::Wish::Page)
        || mReadAhead.isRunning(spread.pair.second, ReadAhead::Wish::Page);
}

void PageModel::flipSpreadMade(int start)
{
    if (start == mFlip.target) {
        using namespace std::chrono;
        mFlip.workMs = averaged(mFlip.workMs, duration<double, std::milli>(steady_clock::now() - mFlip.wishedAt).count());
        mFlip.target = -1;
    }
    emit flipReady(start);
}

void PageModel::endFlip(int selected)
{
    mFlip = {};
    // What is under way for the pages at the selection goes on; the rest stops.
    std::vector<ReadAhead::Wish> keep;
    if (selected >= 0 && selected < count()) {
        const ShownSpread spread = shownSpreadAt(selected);
        for (const int index : { spread.pair.first, spread.pair.second })
            keep.push_back({ index, nullptr, ReadAhead::Wish::Page });
        keep.push_back({ selected, nullptr, ReadAhead::Wish::Spread });
    }
    mReadAhead.wantJobs(std::move(keep));
}

} // namespace duofolio
