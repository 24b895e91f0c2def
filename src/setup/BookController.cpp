// SPDX-License-Identifier: MIT
#include "setup/BookController.h"

#include "base/Error.h"
#include "catalogue/NaturalOrder.h"
#include "display/PageModel.h"
#include "setup/BookView.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace duofolio {

namespace {

// Where item `shown` of `before` stands in `after`, the same items in another order or fewer of
// them; -1 when it is not there. Items of one name take their pages in turn, and a cut keeps
// the first of them: the item is the same occurrence of its name.
int sameItemIndex(const QStringList& before, int shown, const QStringList& after)
{
    const QString& name = before.at(shown);
    const qsizetype occurrence = std::count(before.cbegin(), before.cbegin() + shown, name);
    qsizetype seen = 0;
    for (qsizetype i = 0; i < after.size(); ++i)
        if (after.at(i) == name && seen++ == occurrence)
            return int(i);
    return -1;
}

} // namespace

QStringList inShownOrder(QStringList names, bool natural)
{
    if (natural)
        NaturalOrder::sort(names);
    return names;
}

struct BookController::Wait {
    QEventLoop* loop = nullptr;
    bool ended = false; // ended from outside: a close, a new open
};

BookController::BookController(PageModel& pages, BookView& view, QObject* parent)
    : QObject(parent)
    , mPages(pages)
    , mView(view)
{
}

BookController::~BookController()
{
    close();
}

void BookController::open(const PageSource::Place& place, bool naturalOrder, const StartChooser& chooseStart)
{
    const std::shared_ptr<PageSource> left = leave();
    openSource(PageSource::open(place, mHooks), true, naturalOrder, chooseStart);
}

void BookController::openListed(
    std::shared_ptr<PageSource> listed, bool naturalOrder, const StartChooser& chooseStart)
{
    const std::shared_ptr<PageSource> left = leave();
    openSource(std::move(listed), false, naturalOrder, chooseStart);
}

void BookController::openSource(
    std::shared_ptr<PageSource> source, bool toList, bool naturalOrder, const StartChooser& chooseStart)
{
    mCaptionBefore = mView.caption();
    if (!source->captionBeforeListing().isEmpty())
        mView.setCaption(source->captionBeforeListing());
    // An end of the work met while the open goes on is handled once it is over.
    mOpening = true;
    struct OpeningEnds {
        BookController& controller;
        ~OpeningEnds()
        {
            controller.mOpening = false;
            if (controller.mEndPending)
                QTimer::singleShot(0, &controller, &BookController::workEnded);
        }
    } openingEnds { *this };

    // The names: at once, or from a pass over the archive's headers on a worker.
    if (toList)
        source->list();
    if (!waitModally(*source, [&] { return source->isListed(); }))
        return; // a close or another open came first
    source->checkListed();

    // From here on only the controller holds the book: a close during a wait lets it go at once.
    mBook = std::move(source);
    PageSource* const book = mBook.get();
    mNatural = naturalOrder && book->followsNaturalOrder();
    connect(book, &PageSource::progressed, this, &BookController::workProgressed);
    connect(book, &PageSource::ended, this, &BookController::workEnded);
    mView.rememberShown();
    mPages.setBook(mBook);
    mPages.setListed(book->names());
    mPages.setNames(inShownOrder(book->names(), mNatural));
    if (!book->captionWhenListed().isEmpty())
        mView.setCaption(book->captionWhenListed());

    int start = chooseStart ? std::clamp(chooseStart(*book), 0, std::max(0, mPages.count() - 1)) : 0;

    // The work goes on behind the list; the first spread waits only for its own pages and
    // those before them.
    mAllAvailableAtList = book->available() >= book->count();
    mAvailableSeen = book->available();
    book->startWork();
    if (!book->hasEnded())
        mView.showProgress(book->progressText());
    if (book->count() > 0 && !waitModally(*book, [&] {
            return mBook.get() != book || spreadIsSound(*book, start) || book->hasEnded();
        }))
        return; // a close or another open came first: the book has gone
    book->yieldToWindow();
    // The work may have gone past the first spread before the wait looked: the progress shown
    // is where it stands now, not where it stood at the start.
    if (!book->hasEnded())
        mView.showProgress(book->progressText());
    if (!spreadIsSound(*book, start) && start > 0 && spreadIsSound(*book, 0))
        start = 0; // the book stopped short before the page chosen: it opens at its first
    if (!spreadIsSound(*book, start)) {
        // Stopped short before the first spread: the list stops there, as a failed open leaves
        // it, and the open fails with the work's error.
        finishWork(true);
        return;
    }
    mPages.setShown(start);
    mPages.select(start);
    // Ended soundly already: nothing more to follow.
    if (mBook.get() == book && book->hasEnded() && book->error().isEmpty() && book->sound() >= book->count())
        finishWork(false);
    // Ended otherwise before it was opened (made ready ahead): its end is handled as it comes.
    else if (mBook.get() == book && book->hasEnded())
        QTimer::singleShot(0, this, &BookController::workEnded);
}

bool BookController::spreadIsSound(PageSource& source, int first) const
{
    if (mPages.count() == 0)
        return true;
    const PageModel::ShownSpread spread = mPages.shownSpreadAt(first);
    const int needed = std::max(source.slotOf(mPages.refOf(spread.pair.first)),
        spread.single() ? 0 : source.slotOf(mPages.refOf(spread.pair.second)));
    return needed < source.sound();
}

void BookController::close()
{
    // The book goes here, with what it holds (an unpacked archive's private folder), unless a
    // read of the thumbnail strip still holds it.
    leave();
}

std::shared_ptr<PageSource> BookController::leave()
{
    endWaits();
    mEndPending = false;
    mEndHandled = false;
    if (!mBook)
        return nullptr;
    std::shared_ptr<PageSource> book = std::move(mBook);
    book->disconnect(this);
    book->cancel();
    mView.showProgress({});
    mPages.setBook(nullptr);
    mPages.setListed({});
    mPages.setNames({});
    return book;
}

bool BookController::isWaiting() const
{
    return std::any_of(mWaits.begin(), mWaits.end(), [](const Wait* wait) { return !wait->ended; });
}

bool BookController::waitForPages(const std::vector<int>& indexes)
{
    const auto ready = [this, &indexes] {
        return std::all_of(indexes.begin(), indexes.end(), [this](int i) { return mPages.isAvailable(i); });
    };
    if (!mBook || ready())
        return true;
    // The wait does not hold the book: a close meanwhile lets it go at once.
    PageSource* const book = mBook.get();
    const bool waited
        = waitModally(*book, [&] { return mBook.get() != book || ready() || book->hasEnded(); });
    return waited && mBook.get() == book && ready();
}

bool BookController::waitModally(PageSource& source, const std::function<bool()>& done)
{
    if (done())
        return true;
    QEventLoop loop;
    Wait wait { &loop };
    const auto check = [&] {
        if (wait.ended || done())
            loop.quit();
    };
    connect(&source, &PageSource::listed, &loop, check);
    connect(&source, &PageSource::progressed, &loop, check);
    connect(&source, &PageSource::ended, &loop, check);
    mWaits.push_back(&wait);
    if (mWaits.size() == 1)
        mView.setWaiting(true);
    loop.exec();
    std::erase(mWaits, &wait);
    if (mWaits.empty()) {
        mView.setWaiting(false);
        // The work ended meanwhile: its end is handled now that nothing waits.
        if (mEndPending && !mOpening)
            QTimer::singleShot(0, this, &BookController::workEnded);
    }
    return !wait.ended && done();
}

void BookController::endWaits()
{
    for (Wait* wait : mWaits) {
        wait->ended = true;
        wait->loop->quit();
    }
}

void BookController::workProgressed()
{
    if (!mBook || mEndHandled)
        return;
    if (!mBook->hasEnded())
        mView.showProgress(mBook->progressText());
    // Pages kept since the last look may be the ones read ahead of the spread shown: those
    // tried before they could be read are tried again.
    const int available = mBook->available();
    if (available == mAvailableSeen)
        return;
    mAvailableSeen = available;
    if (!isWaiting() && mPages.shown() >= 0 && mPages.shown() == mPages.selected())
        mView.readAround();
}

void BookController::showProgressAgain()
{
    if (mBook && !mEndHandled && !mBook->hasEnded())
        mView.showProgress(mBook->progressText());
}

void BookController::workEnded()
{
    if (!mBook || mEndHandled || !mBook->hasEnded())
        return;
    if (mOpening || isWaiting()) {
        mEndPending = true; // handled when the open or the wait is over
        return;
    }
    mEndPending = false;
    finishWork(false);
}

void BookController::finishWork(bool thrown)
{
    mEndHandled = true;
    mView.showProgress({});
    const int keep = std::min(mBook->sound(), mBook->count());
    const QString error = mBook->error();
    if (keep >= mBook->count() && error.isEmpty()) {
        // Every page stands. Pages that could not be read when listed are read now: the
        // thumbnails of those not drawn yet, the spreads around the one shown.
        if (!mAllAvailableAtList) {
            if (mPages.shown() >= 0 && mPages.shown() == mPages.selected())
                mView.readAround();
            mView.thumbnailsChanged();
        }
        return;
    }
    // The list is cut where the work stopped, keeping the pages before it; the caption names
    // the last page that stands.
    const QString caption = mBook->captionAfterCut();
    cut(keep);
    mView.setCaption(caption.isEmpty() ? mCaptionBefore : caption);
    if (keep == 0) {
        // Nothing listed: the book goes (no private folder stays).
        std::shared_ptr<PageSource> book = std::move(mBook);
        book->disconnect(this);
        mPages.setBook(nullptr);
    }
    if (error.isEmpty())
        return;
    if (thrown)
        throw Error(error);
    mView.report(error);
}

void BookController::cut(int keep)
{
    const int shown = mPages.selected();
    const QStringList before = mPages.names();
    const QStringList listed = mPages.listed().mid(0, keep);
    const QStringList shownItems = inShownOrder(listed, mNatural);
    // Where the page shown stands in the cut list (in natural order it may have moved).
    int index = -1;
    if (shown >= 0)
        index = mNatural ? sameItemIndex(before, shown, shownItems) : (shown < keep ? shown : -1);
    const bool kept = index >= 0;
    // The cut may take away the page shown beside the selected one (in natural order, a page
    // listed after the damage may stand next to it; the last page may lose its partner): then
    // the spread is shown again.
    const QString partnerBefore = kept ? partnerOf(shown) : QString();
    mPages.setListed(listed);
    mPages.setNames(shownItems);
    if (!kept) {
        // The page the user had gone to is cut away: the window is left as the failed open
        // would have left it.
        mView.restoreShown();
        return;
    }
    mPages.keepShown(index); // nothing is displayed again
    mView.showKeptAt(index, keep);
    if (partnerOf(index) != partnerBefore)
        mView.showSpreadAgain();
    mView.thumbnailsChanged();
}

QString BookController::partnerOf(int index) const
{
    const PageModel::ShownSpread spread = mPages.shownSpreadAt(index);
    if (spread.single())
        return {};
    return mPages.name(spread.pair.first == index ? spread.pair.second : spread.pair.first);
}

bool BookController::naturalOrderActs() const
{
    return mPages.source().followsNaturalOrder() && mPages.count() > 0
        && mPages.count() == mPages.listed().size();
}

void BookController::setNaturalOrder(bool natural)
{
    if (!naturalOrderActs())
        return; // a folder list, or no archive list is shown: the next archive list follows
    mNatural = natural;
    const int shown = mPages.selected();
    const QStringList before = mPages.names();
    mPages.setNames(inShownOrder(mPages.listed(), natural));
    mView.thumbnailsReset();
    const int index = shown < 0 ? 0 : std::max(0, sameItemIndex(before, shown, mPages.names()));
    mPages.setShown(index);
    mPages.select(index);
}

} // namespace duofolio
