// SPDX-License-Identifier: MIT
#pragma once

#include "base/Types.h"
#include "catalogue/PageSource.h"
#include "display/FileStamp.h"
#include "display/PageCache.h"
#include "display/PageLoader.h"
#include "display/PageModes.h"
#include "display/ReadAhead.h"
#include "display/SpreadComposer.h"
#include "display/SpreadPlan.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace duofolio {

// The image list as the viewer works on it, apart from the control that shows it: the one
// truth of what is listed, selected, shown and how. It holds the book's source (the folder or
// archive the pages are read from), the names listed (in the order shown, perhaps cut short),
// the selection (the page the user went to), the page shown (the first page of the spread on
// screen; during a wait for a page not read yet, the one before), the page mode, the
// arrangement and fit, and announces every change by a signal; the image list and the
// window's status follow them.
//
// Decoded pages are kept in a cache bounded in bytes, and after each display the next spread
// in the reading direction and the previous one are read ahead on worker threads; so a turn, a
// resize or a switch of the mode or the arrangement takes its pages from memory. A kept page is
// read again when its file (or the archive) has changed since. Every page is read through the
// source (PageSource::reading): a folder's file, an archive's entry in memory (or through a
// temporary copy when too large for memory), an unpacked page's kept copy.
//
// The spreads read ahead are also composed ahead, on the same workers, the way they are to be
// shown (SpreadStyle); a turn then only puts a finished picture on screen. A spread composed
// ahead is given out only for exactly the pages, page mode and arrangement it was made of
// (takeComposed), and it counts in the cache's budget.
//
// Which pages stand together is the spread plan (SpreadPlan): from the page mode, the book's
// spread options and the pages' shapes, which come from the book's sizes (read from headers in
// the background, or from decodes) and correct the plan as they come. The selection is always
// the first page of a spread of the plan: selecting a page inside one selects that spread.
//
// Failures: page() and pagesOf() throw the page loader's or the source's Error, as a fresh read
// would, when the page is shown; a page that fails while read ahead is just not kept.
// Everything but the jobs read ahead runs on the UI thread.
class PageModel : public QObject {
    Q_OBJECT
public:
    // What was read since the model was made: pages read from their file or entry and decoded,
    // for a display and ahead of one, and archive opens.
    struct Counts {
        int shownReads = 0;
        int readAheadReads = 0;
        int archiveOpens = 0;
        int waits = 0; // a page to show waited for its read ahead under way
        int reads() const { return shownReads + readAheadReads; }
    };

    // The spread on screen and what it was composed of, by cache key: the same pages composed
    // the same way again (a resize) give that very spread.
    struct ComposedSpread {
        qint64 right = 0, left = 0;
        int pageMode = 0, habaTaka = 0;
        qint64 spread = 0;
        int start = -1; // the index the spread begins at
        bool operator==(const ComposedSpread&) const = default;
    };

    // How the spreads around the selection are shown, for composing them ahead.
    struct SpreadStyle {
        Arrangement habaTaka = kArrangeW;
        // False when a single page is shown as it is, with no spread composed around it: the
        // model decides it for each spread (a spread of one page of a folder list).
        bool composed = true;
        // With fit on, the area the picture is fitted into: a spread shown small there is also
        // reduced ahead. Empty with fit off.
        QSize fitArea;
    };

    PageModel();
    ~PageModel() override;

    // ---- the book ----
    // The book's source; the model reads every page through it. The same source again keeps
    // what was read; another one drops it. Null for none.
    void setBook(std::shared_ptr<PageSource> source);
    std::shared_ptr<PageSource> book() const { return mBook; }
    // The source as a description: an empty one (kind None) when there is none.
    const PageSource& source() const;
    // The book changed on disk since it was opened (an archive rewritten): it is opened again
    // and what was read from it is dropped. Throws the source's Error when it can no longer be
    // opened (nothing read from it is kept then).
    void refresh();

    // ---- the list ----
    // A new list (the book's names in the order shown, perhaps cut short): nothing selected
    // (namesChanged says so too), the kept pages and the reads ahead dropped.
    void setNames(const QStringList& names);
    const QStringList& names() const { return mNames; }
    int count() const { return int(mNames.size()); }
    QString name(int index) const { return mNames.value(index); }
    // The book's names as listed, in the book's own order (the list before it is put in
    // natural order), after a cut the ones that stand.
    const QStringList& listed() const { return mListed; }
    void setListed(const QStringList& names) { mListed = names; }
    // Each list index's page in the book; the name and which page of that name it is.
    PageRef refOf(int index) const;

    // The page the user went to, -1 for none; select() announces a real change
    // (selectionChanged), which displays it. A page inside a spread of the plan selects that
    // spread's first page.
    int selected() const { return mSelected; }
    void select(int index); // out-of-range values select nothing
    // The first page of the spread shown (gazoBan), announced on every set (shownChanged).
    int shown() const { return mShown; }
    void setShown(int index);
    // The page shown stays, now at `index` of a list put in another order or cut: selection
    // and shown move there without a display.
    void keepShown(int index);
    // For the fixed names kept for unit tests.
    void setSelected(int index) { select(index); }

    // How the spread is made: page mode, arrangement, fit. Zero until start-up sets them.
    PageMode pageMode() const { return mPageMode; }
    void setPageMode(PageMode mode);
    Arrangement arrangement() const { return mArrangement; }
    void setArrangement(Arrangement arrangement);
    bool fit() const { return mFit; }
    void setFit(bool on);

    // ---- the spread plan ----
    // The book's spread options (for a new book, the defaults the window gives): a change
    // drops the anchor and keeps the selection in the spread that now holds it.
    SpreadOptions spreadOptions() const { return mOptions; }
    void setSpreadOptions(SpreadOptions options);
    // The plan as it stands (brought up to date with the sizes known now).
    const SpreadPlan& plan() const;
    // A spread of the plan as it is shown: its pages as a pair (exchanged in mode L), and the
    // mode it is composed and placed in: the page mode, or T for a spread of one page.
    struct ShownSpread {
        PagePair pair;
        PageMode mode = kModeR;
        bool single() const { return mode == kModeT; }
    };
    ShownSpread shownSpreadAt(int page) const;
    // A turn from the selection, wrapping at the ends: `pages` 1 is the one-page step (the
    // plan's pairing then begins at the page it reaches); any other a turn to the next or the
    // previous spread (`pages` pages in the plain pairing).
    void turn(int pages, int direction);
    // Which end that turn would wrap past: +1 past the last spread, -1 back past the first, 0
    // for a turn inside the book.
    int turnWraps(int pages, int direction) const;
    // The first page of the book's last spread.
    int lastSpreadStart() const;
    // The last page of the spread at `page` (the page itself in the plain pairing).
    int lastOfSpread(int page) const;
    // The plan's anchor (SpreadPlan), -1 for none.
    int anchor() const { return mAnchor; }

    // The pair of the spread that begins at `first` in the plain pairing (PagePair), and of the
    // selection.
    PagePair pairAt(int first, PageMode pageMode) const;
    PagePair pair(PageMode pageMode) const { return pairAt(mSelected, pageMode); }
    // The file a page is read from: the listed path in a folder list, the kept copy of an
    // unpacked archive's page; empty for a ZIP entry or an index out of range.
    QString fileOf(int index) const;
    // What reading page `index` takes, as a job for any thread (the thumbnails' loads).
    PageSource::Reading readingOf(int index) const;
    // The page can be read now (an unpacked archive's page that the pass has kept).
    bool isAvailable(int index) const;

    // ---- pages ----
    // The page at a list index, decoded within the bound: kept, or read now (waiting for a
    // read ahead that is under way).
    QImage page(int index);
    // Both pages of a pair (the second only when `both`), the second read on a worker at the
    // same time; when both fail, the first one's error is thrown. Marks them as on screen.
    PagePictures pagesOf(PagePair pair, bool both);
    // A page of this list read and decoded elsewhere (ahead of the book's open), kept as if read
    // here. `stamp`: its own file's, as the source gives it (none for an archive entry).
    void keepRead(int index, const QImage& image, FileStamp stamp);
    // A spread of this list composed elsewhere (ahead of the book's open), from pages kept by
    // keepRead, kept as if composed ahead here for the spread beginning at `start`.
    void keepComposed(int start, const SpreadPicture& spread);
    // After a display of the spread at `selected`: reads ahead the next spread in the reading
    // direction and the previous one; reads ahead for other pages are dropped.
    void readAround(int selected, PageMode pageMode);
    // The same, and the two spreads are composed ahead in the given style once their pages are
    // read.
    void readAround(int selected, PageMode pageMode, const SpreadStyle& style);
    // The picture composed ahead by exactly this recipe, taken out of the cache to be shown;
    // nothing when there is none (the caller composes it).
    std::optional<SpreadPicture> takeComposed(const SpreadRecipe& recipe);
    // The recipe of the spread beginning at `start` as it would be composed now in the
    // arrangement, from the pages kept last for it (PageCache::versionOf) whose files have not
    // changed since; nothing when a page was never kept or changed. Its pages need not be kept
    // still: a spread behind the reader keeps only its composed picture.
    std::optional<SpreadRecipe> readyRecipe(int start, Arrangement habaTaka) const;
    // The spread beginning at `start` composed ahead (or kept when it left the screen) from the
    // pages as they stand, taken out of the cache to be shown without reading them; nothing
    // when there is none.
    std::optional<SpreadPicture> takeReady(int start, Arrangement habaTaka);
    // The spread just taken off the screen: its memory is kept to compose a later spread into
    // (within the budget), or let go on a worker.
    void keepSpare(QImage picture);
    // The same for the picture composedSpread() names, with the reduction it was shown from:
    // kept as the spread composed for its place (the spread behind the reader after a turn),
    // else as the spare.
    void keepLeaving(QImage picture, QImage reduction);
    // The bytes of the picture on screen that no kept page holds: reading and composing ahead
    // leave room for them within the budget.
    void setOnScreen(qint64 bytes);
    // The same for a spread composed for the screen (composedSpread() names it): its pages, once
    // let go, are cut from it when wanted again (a switch of the look), not read again. Null for
    // none.
    void setOnScreen(const QImage& spread);

    // ---- flipping: a page key held (auto-repeat) or the page slider dragged ----
    // Whether the spread beginning at `start` can be shown now without a read, a wait or a
    // composition: composed (ahead, or kept as it left the screen) from the pages as they stand,
    // or, for a page shown as it is, that page kept.
    bool isReady(int start, const SpreadStyle& style) const;
    // While the reader flips, in place of readAround: one spread at a time is read and composed
    // ahead, the one the reader is expected to reach once it is ready (flipLead spreads on from
    // `selected` in `direction`), and kept with those made before it that the reader has not
    // reached; the work for every other spread is dropped, and a decode under way for one is
    // stopped where the decoder can. With direction 0 (the page slider dragged) the spread at the
    // selection is made, after the one under way. Each spread made is announced (flipReady).
    void flipAhead(int selected, int direction, const SpreadStyle& style);
    // The flip ended at `selected`: what the flip read ahead for other spreads stops.
    void endFlip(int selected);
    // The spreads a flip reads ahead of the reader: as many as the reader passes while one is
    // read and composed, from the times met in this flip; at least 1, at most kMaxFlipLead.
    int flipLead() const;
    static constexpr int kMaxFlipLead = 4;

    PageCache& cache() { return mCache; }
    ReadAhead& readAhead() { return mReadAhead; }
    Counts counts() const;
    ComposedSpread& composedSpread() { return mComposed; }

    // The cache's budget from the settings, in MiB: negative for the automatic one, sized by
    // what reading the book needs (cacheBudgetForNeed, from the pages and spreads met so far,
    // kept up to date as they come); 0 for none (nothing is kept or read ahead); otherwise that
    // many MiB, at most the machine's memory.
    void setCacheBudgetSetting(int budgetMiB);
    // The budget a fixed setting in MiB asks for: at most the machine's memory.
    static qint64 cacheBudgetFor(int budgetMiB);
    // The most the automatic budget grows to: a quarter of the machine's memory, at least
    // 64 MiB, at most 1 GiB.
    static qint64 automaticBudgetCeiling();
    // Spreads read ahead on each side of the one shown.
    static constexpr int kReadAheadDepth = 1;

signals:
    void namesChanged();
    void selectionChanged(int index);
    void shownChanged(int index);
    void pageModeChanged(duofolio::PageMode mode);
    void arrangementChanged(duofolio::Arrangement arrangement);
    void fitChanged(bool on);
    void spreadOptionsChanged(duofolio::SpreadOptions options);
    // Sizes that came changed the plan; the selection stays where it is (its spread may hold
    // other pages now).
    void planChanged();
    // A spread read ahead for a flip (flipAhead) is ready to be shown.
    void flipReady(int start);

private:
    // What a page read needs, taken on the UI thread.
    struct Task {
        int index = -1;
        PageRef page;
        PageSource::Reading reading;
        quint64 generation = 0;
        std::shared_ptr<PageSizes> sizes; // where the page's decoded size is noted
        int slot = -1;
    };
    // A spread to compose ahead: its pages, how, and which request it is (a later request for
    // the same spread replaces it).
    struct SpreadRequest {
        PagePair pair;
        PageMode pageMode = kModeR;
        SpreadStyle style;
        quint64 serial = 0;
        std::vector<int> releaseAfter; // pages behind the reader, let go once composed
        bool announce = false; // made for a flip: flipReady says when it is
        std::vector<int> lastAfter; // pages ahead, wanted least once composed
    };
    // What a flip has read ahead and learnt (UI thread only).
    struct Flip {
        int target = -1; // the spread under way, -1 for none
        int last = -1; // the selection at the last flipAhead
        std::chrono::steady_clock::time_point lastTurn, wishedAt;
        double intervalMs = 0, workMs = 0; // between the reader's turns, to make a spread ready
    };
    // The jobs that make the spread at `start` ready for a flip.
    void wishFlipSpread(int start, std::vector<PageCache::Key>& wanted, std::vector<ReadAhead::Wish>& jobs,
        std::unordered_map<int, SpreadRequest>& requests, const SpreadStyle& style);
    void flipSpreadMade(int start);
    // A job making the spread at `start` (reading one of its pages, composing it) has begun.
    bool isMaking(int start) const;
    void readAround(int selected, PageMode pageMode, const SpreadStyle* style);
    void composeAhead(int start, quint64 generation, SpreadRequest request);
    void composeOnce(int start, quint64 generation, const SpreadRequest& request);
    // The spread beginning at `start` is kept composed from the pages as they stand.
    bool isComposed(int start, const SpreadStyle& style) const;
    // The spread on screen is a composed spread beginning at `start`.
    bool isShownComposed(int start) const { return mComposed.start == start && mComposed.spread != 0; }
    QImage pageAhead(int index);
    // A page let go, cut from the spread on screen or a spread kept composed that holds it at its
    // own size, and kept (making room as a page read ahead when `readAhead`).
    std::optional<QImage> pageFromSpreads(const Task& task, bool readAhead);
    std::chrono::milliseconds patience() const;
    void wantFirst(const std::vector<int>& shown);
    Task taskFor(int index) const;
    QImage fetch(const Task& task);
    std::optional<QImage> keptPage(const Task& task);
    QImage readAndKeep(const Task& task, bool readAhead);
    void dropPages();
    void mapRefs();
    // The plan made again from what is known now; with `keepSelection`, the selection that no
    // longer begins a spread becomes the anchor (it stays on screen).
    void replan(bool keepSelection) const;
    int slotOf(int index) const;
    void sizesKnown();
    void noteDecodedSize(const Task& task, QSize size);
    // A page, spread or reduction of this size was met: the automatic budget follows.
    void notePage(qint64 bytes);
    void noteSpread(qint64 spreadBytes, qint64 reductionBytes);
    void followNeed();

    std::shared_ptr<PageSource> mBook;
    int mOpensBefore = 0; // archive opens of the books before this one
    QStringList mNames;
    QStringList mListed;
    std::vector<int> mOccurrence; // for each list index: which page of its name it is
    int mSelected = -1;
    int mShown = 0;
    PageMode mPageMode = PageMode(0);
    Arrangement mArrangement = Arrangement(0);
    bool mFit = false;
    int mLastAround = -1; // where the last read ahead was centred
    bool mBackward = false; // the user's last move went back
    ComposedSpread mComposed;
    QImage mShownPicture; // the spread mComposed names, while it is on screen
    SpreadOptions mOptions;
    mutable int mAnchor = -1;
    mutable std::vector<int> mSlots; // each list index's place in the book's order
    mutable bool mSlotsStale = true;
    mutable SpreadPlan mPlan;
    mutable bool mPlanStale = true; // the list, mode or options changed since the plan was made
    mutable quint64 mPlanSizes = 0; // the sizes' revision the plan was made from
    std::atomic<bool> mSizesPending { false }; // a decode's sizesKnown() is on its way
    std::vector<PageCache::Key> mWanted; // by the last read ahead, most wanted first
    Flip mFlip;
    std::thread::id mOwner; // the UI thread
    std::mutex mRequestMutex;
    std::unordered_map<int, SpreadRequest> mRequests; // by the index the spread begins at
    quint64 mRequestSerial = 0;
    std::atomic<qint64> mLargestPage { 0 };
    std::atomic<qint64> mLargestSpread { 0 };
    std::atomic<qint64> mLargestReduction { 0 };
    std::atomic<bool> mAutomaticBudget { true };
    std::mutex mBudgetMutex;
    std::atomic<qint64> mReadMicroseconds { 0 }; // processor time of a page read, on average
    std::atomic<int> mShownReads { 0 }, mReadAheadReads { 0 };
    PageCache mCache;
    ReadAhead mReadAhead; // last: its jobs use the members above, so it goes first
};

} // namespace duofolio
