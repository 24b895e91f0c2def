// SPDX-License-Identifier: MIT
// The main window's turn into the next book: past the last spread the book after this one in
// its folder opens at its first spread (read ahead while the last spread was shown), before the
// first spread the book before it opens at its last; at either end of the folder a note says so.
#include "books/BookShelf.h"
#include "books/NextBookAhead.h"
#include "books/ReadingLog.h"
#include "display/PageModel.h"
#include "display/window/ImageViewer.h"
#include "input/PageWrap.h"
#include "setup/BookController.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QTimer>
#include <utility>

using namespace duofolio;

namespace {

// How long a status note stays.
constexpr int kStatusNoteMs = 4000;

} // namespace

void TForm1::turnToNeighbourBook(int direction)
{
    const QString from = pages->source().path;
    mTurnIntoNextFrom.clear();
    if (direction > 0 && nextBookAhead->underWay(from)) {
        // Half made ready already: it opens as soon as it is, rather than being made again
        // from the start on this thread.
        mTurnIntoNextFrom = from;
        return;
    }
    std::shared_ptr<PreparedBook> ready = direction > 0 ? nextBookAhead->take(from) : nullptr;
    const QString next = ready ? ready->path : BookShelf(st.maskList).neighbour(from, direction);
    if (next.isEmpty()) {
        showStatusNote(
            direction > 0 ? tr("このフォルダの最後の本です。") : tr("このフォルダの最初の本です。"));
        return;
    }
    mOpenHow = {};
    mOpenHow.atLastSpread = direction < 0;
    mOpenHow.prepared = std::move(ready);
    // With the thumbnail strip shown, the open hides it: the picture's place is laid out anew
    // first, so it is not painted early.
    mPaintFirst = !st.thumOn;
    ListBox1->followLater(true);
    const auto done = qScopeGuard([this] {
        mPaintFirst = false;
        ListBox1->followLater(false);
    });
    openPath(next, QFileInfo(next).isDir());
}

void TForm1::turnIntoNextWhenReady()
{
    const QString from = std::exchange(mTurnIntoNextFrom, QString());
    // The reader may have turned back, opened another book or switched the option off meanwhile.
    if (from.isEmpty() || from != pages->source().path || !st.reading.nextBook
        || pages->turnWraps(st.pageStep, +1) <= 0)
        return;
    turnToNeighbourBook(+1);
}

void TForm1::readNextBookAhead()
{
    if (!st.reading.nextBook || pages->turnWraps(st.pageStep, +1) == 0)
        return;
    NextBookAhead::Setup setup;
    setup.masks = st.maskList;
    setup.tempFolder = st.places.tempFolder(st.appDir);
    setup.unpackLimits.maxEntryBytes = st.archiveMaxEntryBytes;
    setup.hooks = book->hooks();
    setup.naturalOrder = st.archiveNaturalOrder;
    setup.pageMode = PageMode(st.pageMode);
    setup.arrangement = Arrangement(st.habaTaka);
    if (st.fitOn)
        setup.fitArea = ImageViewer1->maximumViewportSize();
    // Its record is looked up ahead too: the turn into it does not wait for the store.
    setup.listed = [this](const PageSource& source) {
        if (readingLog)
            readingLog->lookAhead(source);
    };
    nextBookAhead->prepare(pages->source().path, setup);
}

void TForm1::showStatusNote(const QString& text)
{
    statusNote->setText(text);
    statusNote->adjustSize();
    statusNote->move(8, pnlR->height() - statusNote->height() - 8);
    statusNote->raise();
    statusNote->show();
    mStatusNoteTimer->start(kStatusNoteMs);
}
