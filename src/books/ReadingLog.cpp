// SPDX-License-Identifier: MIT
#include "books/ReadingLog.h"

#include "books/BookStore.h"
#include "catalogue/PageSource.h"
#include "display/PageModel.h"

#include <QDir>
#include <utility>

namespace duofolio {

namespace {

// Held, at the page the book is first shown at.
constexpr int kHeldUntilShown = -2;

} // namespace

ReadingLog::ReadingLog(PageModel& pages, BookStore& store, QObject* parent)
    : QObject(parent)
    , mPages(pages)
    , mStore(store)
{
    connect(&pages, &PageModel::shownChanged, this, &ReadingLog::note);
    connect(&pages, &PageModel::pageModeChanged, this, &ReadingLog::note);
    connect(&pages, &PageModel::arrangementChanged, this, &ReadingLog::note);
    connect(&pages, &PageModel::fitChanged, this, &ReadingLog::note);
    connect(&pages, &PageModel::spreadOptionsChanged, this, &ReadingLog::note);
}

BookKey ReadingLog::keyOf(const PageSource& book)
{
    BookKey key;
    key.path = QDir::cleanPath(QDir(book.path).absolutePath());
    key.isArchive = book.kind != PageSource::Folder;
    if (key.isArchive) {
        key.size = book.stamp().size;
        key.modifiedNs = book.stamp().modifiedNs;
        key.fingerprint = book.fingerprint();
    }
    return key;
}

std::optional<BookRecord> ReadingLog::begin(const PageSource& book)
{
    mBook = &book;
    mKey = keyOf(book);
    std::optional<BookRecord> found = mStore.find(mKey);
    mMovedFrom = found ? found->movedFrom : QString();
    mRemembered = found;
    mHeldAt = -1;
    return found;
}

void ReadingLog::lookAhead(const PageSource& book)
{
    mStore.findAhead(keyOf(book));
}

void ReadingLog::holdPlace()
{
    mHeldAt = mRemembered ? kHeldUntilShown : -1;
}

void ReadingLog::note()
{
    const int shown = mPages.shown();
    if (!mBook || mPages.book().get() != mBook || shown < 0 || shown >= mPages.count()
        || mPages.pageMode() == 0)
        return;
    if (mHeldAt == kHeldUntilShown)
        mHeldAt = shown; // the page the book opened at
    if (mHeldAt >= 0 && shown == mHeldAt) {
        BookRecord held = *mRemembered;
        held.key = mKey;
        held.lastRead = 0; // now
        held.movedFrom = std::exchange(mMovedFrom, QString());
        held.coverAlone = mPages.spreadOptions().coverAlone;
        held.widePageAlone = mPages.spreadOptions().widePageAlone;
        mStore.remember(held);
        return;
    }
    mHeldAt = -1;
    BookRecord record;
    record.key = mKey;
    record.page = shown;
    record.pageName = mPages.name(shown);
    record.pageCount = mPages.count();
    record.pageMode = mPages.pageMode();
    record.arrangement = mPages.arrangement() == kArrangeH ? kArrangeH : kArrangeW;
    record.fit = mPages.fit();
    record.coverAlone = mPages.spreadOptions().coverAlone;
    record.widePageAlone = mPages.spreadOptions().widePageAlone;
    record.movedFrom = std::exchange(mMovedFrom, QString());
    mStore.remember(record);
}

StartPlace StartPlace::of(
    bool resume, const std::optional<BookRecord>& remembered, const QStringList& names, const QString& atFile)
{
    StartPlace place;
    if (!resume)
        return place;
    place.look = remembered;
    const int named = atFile.isEmpty() ? -1 : int(names.indexOf(atFile));
    if (named >= 0)
        place.index = named;
    else if (remembered)
        place.index = std::max(0, remembered->pageIn(names));
    return place;
}

} // namespace duofolio
