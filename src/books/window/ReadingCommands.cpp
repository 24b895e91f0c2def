// SPDX-License-Identifier: MIT
// The main window's books read: the store opened beside the settings file, where a book opens
// (resume), the recent books' menu and its clearing.
#include "books/BookStore.h"
#include "books/NextBookAhead.h"
#include "books/ReadingLog.h"
#include "catalogue/PageSource.h"
#include "display/PageModel.h"
#include "display/PageModes.h"
#include "input/PageWrap.h"
#include "platform/Services.h"
#include "setup/BookController.h"
#include "ui/ErrorGuard.h"
#include "ui/TForm1.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

using namespace duofolio;

namespace {

// How long a notice waits, at most each time, for a wait for pages to end (the wait drops the
// input a message box needs).
constexpr int kNoticeRetryMs = 250;

QString menuText(const BookRecord& record)
{
    QString name = record.displayName();
    name.replace(u'&', QStringLiteral("&&")); // a menu takes "&" for a mnemonic
    return TForm1::tr("%1  %2 / %3")
        .arg(name, QString::number(record.page + 1), QString::number(record.pageCount));
}

bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

} // namespace

void TForm1::openBookStore(const QString& file)
{
    bookStore = std::make_unique<BookStore>(file);
    connect(
        bookStore.get(), &BookStore::notice, this, [this](const QString& text) { showStoreNotice(text); });
    readingLog = std::make_unique<ReadingLog>(*pages, *bookStore);
}

void TForm1::showStoreNotice(const QString& text)
{
    if (!text.isEmpty())
        mStoreNotices << text;
    if (mStoreNotices.isEmpty())
        return;
    if (book->isWaiting()) {
        QTimer::singleShot(kNoticeRetryMs, this, [this] { showStoreNotice({}); });
        return;
    }
    const QString next = mStoreNotices.takeFirst();
    showError(next);
    if (!mStoreNotices.isEmpty())
        QTimer::singleShot(0, this, [this] { showStoreNotice({}); });
}

int TForm1::startOf(const PageSource& source, const OpenHow& how)
{
    const std::optional<BookRecord> remembered = readingLog ? readingLog->begin(source) : std::nullopt;
    // A book read before is paired as its reader chose for it; a new one as new books are.
    if (remembered)
        pages->setSpreadOptions({ remembered->coverAlone, remembered->widePageAlone });
    showSpreadOptions(pages->spreadOptions());
    mResumedFit = false;
    // Pages read ahead for this very list are kept as if read now.
    if (how.prepared && how.prepared->names == pages->names()) {
        for (const PreparedBook::Page& page : how.prepared->pages)
            pages->keepRead(page.index, page.image, page.stamp);
        if (how.prepared->spread)
            pages->keepComposed(0, *how.prepared->spread);
    }
    if (how.atLastSpread)
        return pages->lastSpreadStart();
    // Without resume the book opens at its first page, which is not where the reader left it:
    // that place is kept until a page is turned.
    if (!st.reading.resume && readingLog)
        readingLog->holdPlace();
    const StartPlace place = StartPlace::of(st.reading.resume, remembered, pages->names(), how.atFile);
    if (place.look) {
        showLook(place.look->pageMode, place.look->arrangement, place.look->fit);
        mResumedFit = place.look->fit;
    }
    return place.index;
}

void TForm1::showLook(PageMode mode, Arrangement arrangement, bool fit)
{
    const PageModeStep modeStep = pageModeStep(mode);
    st.pageMode = modeStep.pageMode;
    st.pageStep = modeStep.pageStep;
    acRightOnOff->setText(modeStep.buttonText);
    const ArrangementStep arrangementShown = arrangementStep(arrangement);
    st.habaTaka = arrangementShown.habaTaka;
    acFitHabaTaka->setText(arrangementShown.buttonText);
    if (fit != bool(st.fitOn))
        fitOnOff();
}

void TForm1::switchResume()
{
    st.reading.resume = resumeItem->isChecked();
}

void TForm1::switchNextBook()
{
    st.reading.nextBook = nextBookItem->isChecked();
    readNextBookAhead(); // on the last spread already: the next book is made ready now
}

void TForm1::fillRecentBooks()
{
    recentBooksMenu->clear();
    const QList<BookRecord> records = bookStore ? bookStore->recent() : QList<BookRecord>();
    for (const BookRecord& record : records) {
        QAction* item = recentBooksMenu->addAction(menuText(record));
        item->setToolTip(record.key.path);
        item->setEnabled(exists(record.key.path)); // a book no longer there is shown, greyed
        const QString path = record.key.path;
        const bool folder = !record.key.isArchive;
        connect(item, &QAction::triggered, this,
            [this, path, folder] { guardCall([&] { openRecentBook(path, folder); }); });
    }
    if (!records.isEmpty())
        recentBooksMenu->addSeparator();
    QAction* clear = recentBooksMenu->addAction(tr("履歴を消去"));
    clear->setObjectName("clearRecentBooksItem");
    clear->setEnabled(!records.isEmpty());
    connect(clear, &QAction::triggered, this, [this] { guardCall([&] { clearRecentBooks(); }); });
}

void TForm1::openRecentBook(const QString& path, bool folder)
{
    openPath(path, folder);
}

void TForm1::clearRecentBooks()
{
    DialogService* dialog = Services::dialog();
    if (!dialog || !bookStore)
        return;
    const int answer = dialog->messageDialog(DialogService::Confirmation,
        tr("最近開いた本の履歴と、読んだ位置の記録をすべて消去します。よろしいですか?"),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Ok)
        bookStore->clear();
}
