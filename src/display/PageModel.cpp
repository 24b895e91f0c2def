// SPDX-License-Identifier: MIT
#include "display/PageModel.h"

#include "base/Error.h"
#include "base/Runner.h"
#include "display/CacheBudget.h"
#include "display/FitScale.h"
#include "display/PictureMemory.h"
#include "input/PageWrap.h"

#include <QHash>
#include <algorithm>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace duofolio {

PageModel::PageModel()
    : mOwner(std::this_thread::get_id())
    , mCache(kSmallestCacheBudget)
{
    // Pictures let go on the UI thread go back to the system on a worker: giving back hundreds
    // of MiB takes time the screen should not wait for.
    mCache.setReleaser([this](std::vector<QImage>&& pictures) {
        if (std::this_thread::get_id() != mOwner)
            return; // released here, on the worker, as the vector goes
        mReadAhead.runLater([pictures = std::move(pictures)]() mutable { pictures.clear(); });
    });
}

PageModel::~PageModel()
{
    mReadAhead.dropAll();
    mReadAhead.waitIdle();
}

namespace {

// The processor time the calling thread has used.
std::chrono::microseconds threadTime()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::microseconds(qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000);
}

} // namespace

void PageModel::setBook(std::shared_ptr<PageSource> source)
{
    if (source == mBook)
        return;
    if (mBook) {
        mOpensBefore += mBook->opens();
        disconnect(mBook.get(), nullptr, this, nullptr);
    }
    mBook = std::move(source);
    if (mBook)
        connect(mBook.get(), &PageSource::sizesKnown, this, [this] { sizesKnown(); });
    mSlotsStale = true;
    mPlanStale = true;
    dropPages();
}

const PageSource& PageModel::source() const
{
    return mBook ? *mBook : PageSource::none();
}

void PageModel::refresh()
{
    if (!mBook)
        return;
    bool stale = true;
    try {
        stale = mBook->refresh();
    } catch (...) {
        dropPages(); // what was read from the book before is of no use now
        throw;
    }
    if (stale)
        dropPages();
}

void PageModel::setNames(const QStringList& names)
{
    mNames = names;
    mSelected = -1;
    mLastAround = -1;
    mBackward = false;
    mAnchor = -1;
    mPlanStale = true;
    mSlotsStale = true;
    mapRefs();
    dropPages();
    emit namesChanged(); // nothing is selected in a new list
}

void PageModel::mapRefs()
{
    // A name listed twice stands for its pages in turn: the list takes the book's pages of
    // that name in the book's order, so each shows once, in whatever order the list is.
    mOccurrence.assign(mNames.size(), 0);
    QHash<QString, int> seen;
    for (qsizetype i = 0; i < mNames.size(); ++i)
        mOccurrence[size_t(i)] = seen[mNames.at(i)]++;
}

PageRef PageModel::refOf(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return { mNames.at(index), mOccurrence[size_t(index)] };
}

void PageModel::select(int index)
{
    index = index >= 0 && index < count() ? plan().startOf(index) : -1;
    if (index == mSelected)
        return;
    mSelected = index;
    emit selectionChanged(index);
}

void PageModel::setShown(int index)
{
    mShown = index;
    emit shownChanged(index);
}

void PageModel::keepShown(int index)
{
    mSelected = index >= 0 && index < count() ? index : -1;
    setShown(index);
}

void PageModel::setPageMode(PageMode mode)
{
    if (mode == mPageMode)
        return;
    mPageMode = mode;
    replan(false);
    if (mSelected >= 0)
        mSelected = mPlan.startOf(mSelected); // the redisplay that follows shows it
    emit pageModeChanged(mode);
}

void PageModel::setArrangement(Arrangement arrangement)
{
    if (arrangement == mArrangement)
        return;
    mArrangement = arrangement;
    emit arrangementChanged(arrangement);
}

void PageModel::setFit(bool on)
{
    if (on == mFit)
        return;
    mFit = on;
    emit fitChanged(on);
}

PagePair PageModel::pairAt(int first, PageMode pageMode) const
{
    return pagePair(first, count(), pageMode);
}

QString PageModel::fileOf(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return source().fileOf(refOf(index));
}

PageSource::Reading PageModel::readingOf(int index) const
{
    return source().reading(refOf(index));
}

bool PageModel::isAvailable(int index) const
{
    return source().isAvailable(refOf(index));
}

void PageModel::dropPages()
{
    mWanted.clear();
    mReadAhead.dropAll();
    {
        std::lock_guard lock(mRequestMutex);
        mRequests.clear();
    }
    mCache.clear();
    mLargestPage = 0;
    mLargestSpread = 0;
    mLargestReduction = 0;
    followNeed(); // a new book's need is learnt anew
    mComposed = {};
    mShownPicture = QImage();
}

PageModel::Counts PageModel::counts() const
{
    return { mShownReads.load(), mReadAheadReads.load(), mOpensBefore + (mBook ? mBook->opens() : 0),
        mReadAhead.waits() };
}

PageModel::Task PageModel::taskFor(int index) const
{
    Task task;
    task.index = index;
    task.page = refOf(index);
    task.reading = readingOf(index);
    task.generation = mCache.generation();
    if (mBook) {
        task.sizes = mBook->sizes();
        task.slot = slotOf(index);
    }
    return task;
}

QImage PageModel::page(int index)
{
    wantFirst({ index });
    return fetch(taskFor(index));
}

PagePictures PageModel::pagesOf(PagePair pair, bool both)
{
    wantFirst(both ? std::vector<int> { pair.first, pair.second } : std::vector<int> { pair.first });
    const Task first = taskFor(pair.first);
    if (!both)
        return { fetch(first), QImage() };
    if (pair.first == pair.second) {
        const QImage image = fetch(first);
        return { image, image };
    }
    const Task second = taskFor(pair.second);
    // Both kept (as on a turn after the read ahead): no second thread to hand one over to.
    if (const auto right = keptPage(first)) {
        if (const auto left = keptPage(second))
            return { *right, *left };
    }
    return loadPagesTogether([&] { return fetch(first); }, [&] { return fetch(second); });
}

void PageModel::wantFirst(const std::vector<int>& shown)
{
    // The pages to show now, then the spreads composed ahead, which are about to be shown too.
    std::vector<PageCache::Key> wanted;
    for (const int index : shown)
        wanted.push_back(PageCache::Key::page(index));
    for (const PageCache::Key key : mWanted)
        if (key.kind == PageCache::Key::Spread)
            wanted.push_back(key);
    mCache.setWantedSlots(wanted);
}

QImage PageModel::fetch(const Task& task)
{
    if (auto kept = keptPage(task))
        return *kept;
    if (auto cut = pageFromSpreads(task, false))
        return *cut;
    if (mReadAhead.settle(task.index, patience())) {
        if (auto kept = keptPage(task))
            return *kept;
    }
    return readAndKeep(task, false);
}

std::optional<QImage> PageModel::keptPage(const Task& task)
{
    const std::optional<PageCache::Page> kept = mCache.find(task.index);
    if (!kept)
        return std::nullopt;
    // An archive's entries are checked by the archive's stamp (refresh); a file by its own.
    if (kept->stamp != source().stampOf(task.page)) {
        mCache.remove(task.index);
        return std::nullopt;
    }
    return kept->image;
}

std::chrono::milliseconds PageModel::patience() const
{
    // A read ahead under way is waited for about as long as reading the page here would take
    // (twice the time reads take the processor); a worker still busy with it after that is
    // being held back, and the page is read here instead.
    using namespace std::chrono;
    const qint64 usual = mReadMicroseconds.load();
    return usual <= 0 ? milliseconds(250)
                      : std::clamp(duration_cast<milliseconds>(microseconds(2 * usual)), 20ms, 2000ms);
}

QImage PageModel::readAndKeep(const Task& task, bool readAhead)
{
    // Room for a page as large as the largest one so far, before it is read: the kept pages and
    // the one in hand stay within the budget together. A page read ahead that would find no
    // room is not read at all.
    // A page pushed out to make that room lends its memory to the one read, when it has the
    // same size (as the pages of a book mostly do).
    QImage reusable;
    if (!mCache.makeRoom(mLargestPage.load(), task.index, readAhead, &reusable) && readAhead)
        return {};
    ++(readAhead ? mReadAheadReads : mShownReads);
    const auto started = threadTime();
    FileStamp stamp;
    const QImage image = [&] {
        const PictureRecycling recycling(std::move(reusable));
        const PageFile file = task.reading();
        stamp = file.stamp();
        // Read ahead, the read stops where the decoder can once the job is abandoned.
        return loadPage(file.path(), file.name(), DecodeControl { pageDecodeThreads(), ReadAhead::abandoned() });
    }();
    noteDecodedSize(task, image.size());
    // The processor time reads take, on average (the last ones weigh most).
    const qint64 took = (threadTime() - started).count();
    const qint64 usual = mReadMicroseconds.load();
    mReadMicroseconds = usual <= 0 ? took : (3 * usual + took) / 4;
    const qint64 cost = PageCache::costOf(image);
    // A read of the list before (still running when the list changed) sizes nothing now.
    if (task.generation == mCache.generation())
        notePage(cost);
    mCache.insert(task.generation, task.index, { image, stamp }, readAhead);
    return image;
}

void PageModel::keepRead(int index, const QImage& image, FileStamp stamp)
{
    if (index < 0 || index >= count() || image.isNull())
        return;
    const qint64 cost = PageCache::costOf(image);
    notePage(cost);
    if (mCache.makeRoom(cost, index, true))
        mCache.insert(mCache.generation(), index, { image, stamp }, true);
}

void PageModel::keepComposed(int start, const SpreadPicture& spread)
{
    if (start < 0 || start >= count() || spread.picture.isNull())
        return;
    noteSpread(spread.recipe.composed ? PageCache::costOf(spread.picture) : 0, PageCache::costOf(spread.reduced));
    if (mCache.makeRoomForSpread(PageCache::costOf(spread), start))
        mCache.insertSpread(mCache.generation(), start, spread);
}

void PageModel::readAround(int selected, PageMode pageMode)
{
    readAround(selected, pageMode, nullptr);
}

void PageModel::readAround(int selected, PageMode pageMode, const SpreadStyle& style)
{
    readAround(selected, pageMode, &style);
}

void PageModel::readAround(int selected, PageMode pageMode, const SpreadStyle* style)
{
    const bool usable = source().isReadable();
    if (!usable || selected < 0 || selected >= count() || mCache.budget() == 0) {
        mReadAhead.dropAll();
        mWanted.clear();
        return;
    }
    // The way the user went last: a step back (or a wrap from the first page to the last)
    // reads the previous spread first.
    if (mLastAround >= 0 && mLastAround != selected)
        mBackward = (selected - mLastAround + count()) % count() > count() / 2;
    mLastAround = selected;
    const bool backward = mBackward;
    // The spreads of the plan in the model's own mode; in another one, the plain pairing.
    const SpreadPlan plain = pageMode == mPageMode ? SpreadPlan() : SpreadPlan(count(), pageMode, {}, {}, -1);
    const SpreadPlan& spreadPlan = pageMode == mPageMode ? plan() : plain;
    const auto shownAt = [&](int start) {
        const Spread spread = spreadPlan.spreadAt(start);
        if (pageMode == kModeT || spread.pages < 2)
            return ShownSpread { { spread.first, spread.first }, kModeT };
        return ShownSpread { pagePair(spread.first, count(), pageMode), pageMode };
    };
    // A single page shown as it is needs composing ahead only to be reduced for fit.
    const auto composedAhead = [&](const ShownSpread& spread) {
        return style
            && (!spread.single() || !source().showsSinglePagesAsTheyAre() || !style->fitArea.isEmpty());
    };

    // What is wanted, most wanted first: the pages on screen; the next spread's pages, then the
    // spread composed of them; the same for the previous spread. A spread composed already holds
    // its pages' pixels: its pages come last, kept only while there is room (a switch of the
    // mode then finds them), and are pushed out before anything read ahead.
    const int step = pageStepForMode(pageMode);
    const int next = spreadPlan.next(selected, step);
    const int previous = spreadPlan.previous(selected, step);
    std::vector<PageCache::Key> wanted;
    std::vector<PageCache::Key> keptOnly; // pages of spreads composed already
    const auto isWanted = [&wanted](PageCache::Key key) {
        return std::any_of(wanted.begin(), wanted.end(),
            [key](PageCache::Key k) { return k.kind == key.kind && k.index == key.index; });
    };
    const auto pagesOfSpread = [](const ShownSpread& spread) {
        return spread.single() ? std::vector { spread.pair.first } : std::vector { spread.pair.first, spread.pair.second };
    };
    // The spreads to compose ahead, by the index they begin at.
    std::unordered_map<int, SpreadRequest> requests;
    std::vector<int> spreads;
    const int behind = backward ? next : previous;
    size_t onScreen = 0;
    std::vector<int> onScreenPages; // of a composed spread on screen, kept only while there is room
    for (const int start :
        backward ? std::array { selected, previous, next } : std::array { selected, next, previous }) {
        const ShownSpread spread = shownAt(start);
        const bool composed = composedAhead(spread) && start != selected;
        const bool asItIs = spread.single() && source().showsSinglePagesAsTheyAre();
        if (start == selected && style && !asItIs && isShownComposed(start)) {
            onScreenPages = pagesOfSpread(spread);
            for (const int index : onScreenPages)
                keptOnly.push_back(PageCache::Key::page(index));
            continue;
        }
        // A spread composed already (ahead, or as it left the screen) is wanted as it is.
        if (composed && !asItIs && !isWanted(PageCache::Key::spread(start)) && isComposed(start, *style)) {
            wanted.push_back(PageCache::Key::spread(start));
            if (start != behind) // behind the reader its pages are let go
                for (const int index : pagesOfSpread(spread))
                    keptOnly.push_back(PageCache::Key::page(index));
            continue;
        }
        std::vector<int> added;
        for (const int index : { spread.pair.first, spread.pair.second }) {
            if ((spread.single() && index != spread.pair.first) || isWanted(PageCache::Key::page(index)))
                continue;
            wanted.push_back(PageCache::Key::page(index));
            // A page of the spread on screen as well stays with it.
            if (std::find(onScreenPages.begin(), onScreenPages.end(), index) == onScreenPages.end())
                added.push_back(index);
        }
        if (composed && !isWanted(PageCache::Key::spread(start))) {
            wanted.push_back(PageCache::Key::spread(start));
            SpreadStyle own = *style;
            own.composed = !asItIs;
            requests[start] = { spread.pair, spread.mode, own, 0, {}, false, {} };
            if (own.composed)
                (start == behind ? requests[start].releaseAfter : requests[start].lastAfter) = added;
            spreads.push_back(start);
        }
        if (start == selected)
            onScreen = wanted.size();
    }
    const size_t reading = wanted.size(); // what follows is kept, never read
    for (const PageCache::Key key : keptOnly)
        if (!isWanted(key))
            wanted.push_back(key);
    mCache.setWantedSlots(wanted);
    mWanted = wanted;

    const quint64 generation = mCache.generation();
    {
        std::lock_guard lock(mRequestMutex);
        for (const int start : spreads)
            requests[start].serial = ++mRequestSerial;
        mRequests = requests;
    }

    std::vector<ReadAhead::Wish> jobs;
    for (size_t i = onScreen; i < reading; ++i) {
        const PageCache::Key key = wanted[i];
        if (key.kind == PageCache::Key::Spread) {
            if (!requests.count(key.index))
                continue; // kept as it left the screen
            jobs.push_back({ key.index,
                [this, start = key.index, generation, request = requests[key.index]] {
                    composeAhead(start, generation, request);
                },
                ReadAhead::Wish::Spread });
            continue;
        }
        // A page let go that a spread held still shows is cut from it, not read again (after a
        // switch of the mode at the same place, say).
        if (mCache.contains(key.index) || (pageFromSpreads(taskFor(key.index), true) && mCache.contains(key.index)))
            continue;
        jobs.push_back({ key.index, [this, task = taskFor(key.index)] {
                            if (task.generation == mCache.generation() && !mCache.contains(task.index))
                                readAndKeep(task, true);
                        } });
    }
    // What no longer stands around the reader goes now, but for what the jobs about to start
    // may decode and compose into.
    const auto jobsOf = [&jobs](ReadAhead::Wish::Kind kind) {
        return int(std::count_if(jobs.begin(), jobs.end(), [kind](const ReadAhead::Wish& w) { return w.kind == kind; }));
    };
    mCache.releaseUnwanted(jobsOf(ReadAhead::Wish::Page), jobsOf(ReadAhead::Wish::Spread));
    mReadAhead.wantJobs(std::move(jobs));
}

std::optional<SpreadPicture> PageModel::takeComposed(const SpreadRecipe& recipe)
{
    return mCache.takeSpread(recipe);
}

void PageModel::keepSpare(QImage picture)
{
    if (picture.cacheKey() == mShownPicture.cacheKey())
        mShownPicture = QImage(); // leaving the screen: its memory may be reused

    QImage left = mCache.keepSpare(std::move(picture));
    // Not kept: let go on a worker, where giving the memory back costs the screen nothing.
    if (!left.isNull() && left.isDetached())
        mReadAhead.runLater([picture = std::move(left)]() mutable { picture = QImage(); });
}

void PageModel::composeAhead(int start, quint64 generation, SpreadRequest request)
{
    for (;;) {
        composeOnce(start, generation, request);
        // Asked again meanwhile (a resize, another mode): once more by the latest request.
        std::lock_guard lock(mRequestMutex);
        const auto latest = mRequests.find(start);
        if (latest == mRequests.end() || latest->second.serial == request.serial)
            break;
        request = latest->second;
    }
    if (request.announce && generation == mCache.generation() && mCache.findSpread(start))
        Runner::post(this, [this, start] { flipSpreadMade(start); });
}

QImage PageModel::pageAhead(int index)
{
    if (auto kept = mCache.find(index))
        return kept->image;
    if (!mReadAhead.waitForPage(index))
        return {};
    const auto kept = mCache.find(index);
    return kept ? kept->image : QImage();
}

void PageModel::composeOnce(int start, quint64 generation, const SpreadRequest& request)
{
    const std::atomic_bool* abandoned = ReadAhead::abandoned();
    if (generation != mCache.generation() || (abandoned && *abandoned))
        return;
    const bool single = request.pageMode == kModeT;
    // The pages as kept: a page read again later (its file changed) has another cache key, and
    // then this spread is not the one to show.
    const QImage right = pageAhead(request.pair.first);
    if (right.isNull())
        return;
    const QImage left = single                      ? QImage()
        : request.pair.second == request.pair.first ? right
                                                    : pageAhead(request.pair.second);
    if (!single && left.isNull())
        return;
    const SpreadRecipe recipe { right.cacheKey(), left.cacheKey(), request.pageMode, request.style.habaTaka,
        request.style.composed };

    // Shown fitted and small, a picture is painted from its reduction at its size on screen.
    const auto reductionFor = [&request](QSize picture) {
        if (request.style.fitArea.isEmpty())
            return QSize();
        const float scale = bestFitScale(picture, request.style.fitArea);
        return scale < kReducedBelowScale ? shownSizeAt(picture, scale) : QSize();
    };
    const auto bytesOf
        = [](QSize size) { return size.isEmpty() ? 0 : qint64(size.width()) * size.height() * 4; };

    std::optional<SpreadPicture> kept = mCache.findSpread(start);
    SpreadPicture made;
    QSize reduction;
    if (kept && kept->recipe == recipe) {
        // Composed already: only its reduction may be for another area.
        reduction = reductionFor(kept->picture.size());
        noteSpread(0, bytesOf(reduction));
        if (kept->reduced.size() == reduction || (kept->reduced.isNull() && reduction.isEmpty()))
            return;
        kept.reset(); // this look's copy would hold the old reduction beside the new one
        std::optional<SpreadPicture> taken = mCache.takeSpreadAt(start);
        if (!taken)
            return;
        made = std::move(*taken);
        made.reduced = QImage();
        if (!mCache.makeRoomForSpread(PageCache::costOf(made) + bytesOf(reduction), start))
            reduction = QSize(); // kept without one: the view reduces it when shown

    } else {
        made.recipe = recipe;
        // A spread kept for this place but made of other pages is stale; it may lend its memory,
        // once this look's copy no longer shares it.
        const bool hadStale = kept.has_value();
        kept.reset();
        std::optional<SpreadPicture> stale = hadStale ? mCache.takeSpreadAt(start) : std::nullopt;
        QImage recycled;
        if (!request.style.composed) {
            made.picture = right;
            reduction = reductionFor(right.size());
            if (reduction.isEmpty())
                return; // nothing to make: the page is shown as it is
            noteSpread(0, bytesOf(reduction));
            if (!mCache.makeRoomForSpread(bytesOf(reduction), start))
                return;
        } else {
            const SpreadGeometry g
                = spreadGeometry(right.size(), left.size(), request.pageMode, request.style.habaTaka);
            if (g.width <= 0 || g.height <= 0)
                return;
            checkSpreadSize(g);
            const QSize size(g.width, g.height);
            reduction = reductionFor(size);
            noteSpread(bytesOf(size), bytesOf(reduction));
            // The stale spread or the spare lends its memory: memory in use already costs no
            // faults to write into and nothing to give back.
            if (stale && stale->recipe.composed && stale->picture.size() == size)
                recycled = std::move(stale->picture);
            stale.reset();
            if (recycled.isNull())
                recycled = mCache.takeSpare(size);
            if (recycled.isNull())
                recycled = mCache.takeUnwantedSpread(size);
            if (!mCache.makeRoomForSpread(bytesOf(size) + bytesOf(reduction), start)) {
                mCache.keepSpare(std::move(recycled)); // let go here, on the worker, when not kept
                return;
            }
            made.picture
                = composeSpread(right, left, request.pageMode, request.style.habaTaka, std::move(recycled));
        }
    }
    if (!reduction.isEmpty())
        made.reduced = areaReduced(made.picture, reduction);
    if (!mCache.insertSpread(generation, start, made)
        || (request.releaseAfter.empty() && request.lastAfter.empty()))
        return;
    // Composed behind the reader: its pages go; ahead of it: they are kept only while there is
    // room. Unless the reader has come to them since.
    std::lock_guard lock(mRequestMutex);
    const auto latest = mRequests.find(start);
    if (latest == mRequests.end() || latest->second.serial != request.serial)
        return;
    for (const int index : request.releaseAfter)
        mCache.remove(index);
    mCache.wantLast(request.lastAfter);
}

} // namespace duofolio
