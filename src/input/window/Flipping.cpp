// SPDX-License-Identifier: MIT
// Flipping at any speed: a page key held (auto-repeat) or the page slider dragged. The view
// follows with the spreads ready in time and skips the rest; nothing is read or waited for on
// the UI thread until the key is let go or the drag ends.
#include "display/PageModel.h"
#include "display/StatusText.h"
#include "display/window/ImageViewer.h"
#include "display/window/ShownStyle.h"
#include "setup/BookController.h"
#include "ui/ErrorGuard.h"
#include "ui/TForm1.h"
#include "ui/TrackBar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

using namespace duofolio;

namespace {

// The direction a page key turns in, 0 for other keys.
int flipDirectionOf(int key)
{
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        return +1;
    case Qt::Key_Left:
    case Qt::Key_Up:
        return -1;
    default:
        return 0;
    }
}

} // namespace

void TForm1::followKeyRepeat(const QKeyEvent* event)
{
    const int direction = flipDirectionOf(event->key());
    if (event->type() == QEvent::KeyRelease) {
        // X repeats a held key as a release and a press sent together, which Qt marks as repeats
        // when it finds the press already come in. A release it takes for the real one is
        // followed by the press within kFlipReleaseGrace when it is a repeat's: the flip ends
        // only after that, and the spread at the selection is made meanwhile.
        if (!event->isAutoRepeat() && mFlip == Flip::Keys && direction != 0) {
            if (!mFlipEnd) {
                mFlipEnd = new QTimer(this);
                mFlipEnd->setSingleShot(true);
                mFlipEnd->setInterval(kFlipReleaseGrace);
                connect(mFlipEnd, &QTimer::timeout, this, [this] { guardCall([&] { endFlip(); }); });
            }
            mFlipEnd->start();
            if (pages->selected() >= 0)
                pages->flipAhead(pages->selected(), 0, shownStyle(*this));
        }
        return;
    }
    if (mFlipEnd && mFlipEnd->isActive() && direction != 0) {
        mFlipEnd->stop(); // the release was a repeat's: the key is still held
        mFlipDirection = direction;
        return;
    }
    if (event->isAutoRepeat() && direction != 0 && mFlip != Flip::Slider) {
        mFlip = Flip::Keys;
        mFlipDirection = direction;
    } else if (!event->isAutoRepeat() && mFlip == Flip::Keys) {
        endFlip(); // a fresh press: the release of the held key went elsewhere
    }
}

void TForm1::endFlip()
{
    if (mFlipEnd)
        mFlipEnd->stop();
    if (mFlip == Flip::None)
        return;
    mFlip = Flip::None;
    pages->endFlip(pages->selected());
    gazoHyojFromList();
}

void TForm1::flipTo()
{
    const int ban = pages->selected();
    if (pages->count() == 0 || ban < 0 || book->isWaiting())
        return;
    if (ban != st.gazoBan)
        showFlipped(ban);
    pages->flipAhead(ban, mFlip == Flip::Slider ? 0 : mFlipDirection, shownStyle(*this));
}

void TForm1::flipSpreadReady(int start)
{
    if (mFlip == Flip::None || book->isWaiting())
        return;
    // The slider shows whatever it made last; a key shows only the spread the reader is on.
    if (start != st.gazoBan && (mFlip == Flip::Slider || start == pages->selected()))
        showFlipped(start);
    if (pages->selected() >= 0)
        pages->flipAhead(pages->selected(), mFlip == Flip::Slider ? 0 : mFlipDirection, shownStyle(*this));
}

bool TForm1::showFlipped(int start)
{
    if (!pages->isAvailable(start) || !pages->isReady(start, shownStyle(*this)))
        return false;
    const PageModel::ShownSpread spread = pages->shownSpreadAt(start);
    if (spread.single() && pages->source().showsSinglePagesAsTheyAre())
        showPageAsItIs(spread.pair.first); // kept: read from memory
    else if (!showComposed(start, spread.pair, spread.mode))
        return false;
    st.gazoBan = start;
    lblGazoban->setText(pageNumberText(start));
    if (mFlip != Flip::Slider) { // the dragged slider stays under the pointer
        tbrPage->setTag(1);
        tbrPage->setValue(start);
        tbrPage->setTag(0);
    }
    bairituHyoj();
    return true;
}
