// SPDX-License-Identifier: MIT
// The main window's page display: loading the page pair, composing the spread, the status
// row, the zoom slider, fit, the page mode and arrangement switches, and panning.
#include "display/PageLoader.h"
#include "display/PageModel.h"
#include "display/PageModes.h"
#include "display/SpreadComposer.h"
#include "display/StatusText.h"
#include "display/window/ImageViewer.h"
#include "display/window/ShownStyle.h"
#include "setup/BookController.h"
#include "setup/ViewerState.h"
#include "ui/TForm1.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

using namespace duofolio;

namespace {

// The selected entry's file name in the text box, its whole text as the box's hint.
void showSelectedName(const PageModel& pages, QLineEdit& box)
{
    const QString item = pages.name(pages.selected());
    box.setText(fileNamePart(item));
    box.setToolTip(item);
}

// Runs at the end of a scope, also when it is left by an error.
template <class F> struct AtExit {
    F f;
    ~AtExit() { f(); }
};
template <class F> AtExit(F) -> AtExit<F>;

} // namespace

// After a display, and when the way spreads are shown changes: the neighbouring spreads are
// read ahead, and composed the way the one on screen is shown.
PageModel::SpreadStyle duofolio::shownStyle(const TForm1& form)
{
    PageModel::SpreadStyle style;
    style.habaTaka = form.st.habaTaka;
    // A folder's single page is shown as it is; an archive's, ZIP or unpacked, is composed as
    // a spread of its own (myBitmapZdraw): the model tells them apart spread by spread.
    if (form.st.fitOn)
        style.fitArea = form.ImageViewer1->maximumViewportSize();
    return style;
}

void TForm1::readAroundShown()
{
    pages->readAround(st.gazoBan, st.pageMode, shownStyle(*this));
}

void TForm1::myBitmapZdraw(const QImage& bmapR, const QImage& bmapL, QImage& bmapZ)
{
    // A spread of one page of the plan is composed and placed as in mode T.
    const PageMode mode = mComposing != 0 ? mComposing : PageMode(st.pageMode);
    const SpreadGeometry geometry
        = spreadGeometry(bmapR.size(), bmapL.size(), mode, st.habaTaka);
    if (geometry.width <= 0 || geometry.height <= 0)
        return; // neither page has pixels: keep the picture shown
    checkSpreadSize(geometry); // too large: the error leaves the picture shown
    PageModel::ComposedSpread made { bmapR.cacheKey(), bmapL.cacheKey(), mode, st.habaTaka,
        ImageViewer1->bitmap().cacheKey(), mShownStart };
    QImage reduction;
    if (made == pages->composedSpread()) {
        // The same pages the same way (a resize, a redisplay): the spread on screen is the one.
        bmapZ = ImageViewer1->bitmap();
    } else if (std::optional<SpreadPicture> ahead
        = pages->takeComposed({ bmapR.cacheKey(), bmapL.cacheKey(), mode, st.habaTaka })) {
        // Composed ahead from these very pages: it only goes on screen. The spread shown so far
        // stays composed for its place, or keeps its memory for a later spread.
        takeShownOff();
        bmapZ = ahead->picture;
        reduction = ahead->reduced;
        made.spread = bmapZ.cacheKey();
        pages->composedSpread() = made;
    } else if (pages->composedSpread().start == mShownStart && mShownStart >= 0) {
        // The same place composed again (another mode or arrangement): the shown spread's
        // memory is free for the new one, which reuses it when it has the same size.
        QImage shown = ImageViewer1->bitmap();
        ImageViewer1->releaseBitmap();
        pages->composedSpread() = {};
        pages->setOnScreen(QImage());
        bmapZ = composeSpread(bmapR, bmapL, mode, st.habaTaka, std::move(shown));
        made.spread = bmapZ.cacheKey();
        pages->composedSpread() = made;
    } else {
        // Another place: the spread shown so far stays composed for its place when there is
        // room (after a turn it stands behind the reader), or lends its memory to this one.
        takeShownOff();
        const QSize size(geometry.width, geometry.height);
        // Memory in use already costs no faults to write into: the spare, or a spread no
        // longer wanted.
        QImage recycled = pages->cache().takeSpare(size);
        if (recycled.isNull())
            recycled = pages->cache().takeUnwantedSpread(size);
        bmapZ = composeSpread(bmapR, bmapL, mode, st.habaTaka, std::move(recycled));
        made.spread = bmapZ.cacheKey();
        pages->composedSpread() = made;
    }
    pages->setOnScreen(bmapZ);
    // Shared, not copied: bmapZ is never drawn on again. A reduction made ahead is only for fit.
    ImageViewer1->setBitmap(bmapZ, st.fitOn ? reduction : QImage());
    placeNewPicture(mode);
}

void TForm1::gazoHyojFromList()
{
    // A wait under way shows the page selected when it ends.
    if (pages->count() == 0 || pages->selected() < 0 || book->isWaiting())
        return;
    if (mFlip != Flip::None)
        return flipTo(); // shown only when ready, never waited for
    // Pages not read yet (an archive still being unpacked) are waited for; meanwhile the
    // picture, its status row and the list's highlight stay on the spread shown.
    for (;;) {
        const int ban = pages->selected();
        if (ban < 0)
            return;
        const PageModel::ShownSpread spread = pages->shownSpreadAt(ban);
        if (!book->waitForPages(spread.single() ? std::vector { spread.pair.first }
                                                : std::vector { spread.pair.first, spread.pair.second }))
            return; // a close or a new open came first, or the work ended without them
        if (pages->selected() == ban)
            break; // else the slideshow moved on meanwhile: that page is waited for
    }
    st.gazoBan = pages->selected();
    // After the display, also one that failed: the neighbouring spreads are read ahead.
    const AtExit readAhead { [this] { readAroundShown(); } };
    showSpread(st.gazoBan);
    if (std::exchange(mPaintFirst, false))
        ImageViewer1->viewport()->repaint(); // the turn's other work comes after
    showPageNumber(st.gazoBan);
    tbrPage->setTag(1); // the slider's own change handler must not select again
    tbrPage->setValue(pages->selected());
    tbrPage->setTag(0);
    bairituHyoj();
    readNextBookAhead();
}

void TForm1::takeShownOff()
{
    QImage shown = ImageViewer1->bitmap();
    QImage reduction = ImageViewer1->reduction();
    ImageViewer1->releaseBitmap();
    pages->keepLeaving(std::move(shown), std::move(reduction));
    pages->composedSpread() = {};
}

bool TForm1::showComposed(int ban, PagePair pair, PageMode mode)
{
    const std::optional<SpreadRecipe> recipe = pages->readyRecipe(ban, st.habaTaka);
    if (!recipe || !recipe->composed)
        return false;
    const PageModel::ComposedSpread made { recipe->right, recipe->left, mode, st.habaTaka,
        ImageViewer1->bitmap().cacheKey(), ban };
    QImage picture;
    QImage reduction;
    if (made == pages->composedSpread()) {
        picture = ImageViewer1->bitmap(); // on screen already (a resize, a redisplay)
    } else if (std::optional<SpreadPicture> ahead = pages->takeComposed(*recipe)) {
        takeShownOff();
        picture = ahead->picture;
        reduction = ahead->reduced;
        pages->composedSpread() = made;
        pages->composedSpread().spread = picture.cacheKey();
    } else {
        return false;
    }
    mShownStart = ban;
    mShownSpread = { pair, mode };
    pages->setOnScreen(picture);
    ImageViewer1->setBitmap(picture, st.fitOn ? reduction : QImage());
    placeNewPicture(mode);
    const std::optional<PageCache::Version> first = pages->cache().versionOf(pair.first);
    lblCaption->setText(pages->source().path);
    lblFilSaiz->setText(pictureSizeText(first ? first->size : QSize()));
    showSelectedName(*pages, *edFilmei);
    return true;
}

void TForm1::showSpread(int ban)
{
    // The book is opened again when it changed on disk; each page is read through its source.
    pages->refresh();
    PageModel::ShownSpread spread = pages->shownSpreadAt(ban);
    // Composed ahead, or kept when it left the screen: shown without reading its pages.
    if (!(spread.single() && pages->source().showsSinglePagesAsTheyAre()) && showComposed(ban, spread.pair, spread.mode))
        return;
    PagePictures loaded;
    for (bool again = true;;) {
        if (spread.single() && pages->source().showsSinglePagesAsTheyAre())
            return showPageAsItIs(spread.pair.first);
        loaded = pages->pagesOf(spread.pair, !spread.single());
        // The pages' decodes may have told the plan their shape: a page wider than tall then
        // stands alone.
        const PageModel::ShownSpread now = pages->shownSpreadAt(ban);
        if (!again
            || (now.pair.first == spread.pair.first && now.pair.second == spread.pair.second
                && now.mode == spread.mode))
            break;
        spread = now;
        again = false;
    }
    mComposing = spread.mode;
    const AtExit composed { [this] { mComposing = PageMode(0); } };
    mShownSpread = { spread.pair, spread.mode };
    mShownStart = ban;
    QImage picture;
    myBitmapZdraw(loaded.first, spread.single() ? QImage() : loaded.second, picture);
    lblCaption->setText(pages->source().path);
    lblFilSaiz->setText(pictureSizeText(loaded.first.size()));
    showSelectedName(*pages, *edFilmei);
}

void TForm1::showPageAsItIs(int index)
{
    // The page itself is the picture; with fit on, its reduction may have been made ahead.
    const QImage page = pages->page(index);
    const std::optional<SpreadPicture> ahead = st.fitOn
        ? pages->takeComposed({ page.cacheKey(), 0, kModeT, st.habaTaka, false })
        : std::nullopt;
    takeShownOff();
    mShownSpread = { { index, index }, kModeT };
    mShownStart = index;
    pages->setOnScreen(QImage()); // a kept page
    ImageViewer1->setBitmap(page, ahead ? ahead->reduced : QImage());
    placeNewPicture(kModeT);
    if (st.pageMode != kModeT) {
        // A page alone in a spread mode: the status row follows it as it follows a spread.
        lblCaption->setText(pages->source().path);
        lblFilSaiz->setText(pictureSizeText(page.size()));
        showSelectedName(*pages, *edFilmei);
    }
}

void TForm1::placeNewPicture(PageMode mode)
{
    if (st.fitWidth)
        ImageViewer1->fitWidth(); // then from the top
    ImageViewer1->scrollToCorner(readingStartCorner(mode));
    if (st.fitOn)
        ImageViewer1->bestFit();
}

void TForm1::followPlan()
{
    // Sizes that came changed which pages stand with the one on screen: it is shown again, in
    // its place; otherwise only the spreads read ahead follow the plan.
    if (pages->count() == 0 || pages->selected() < 0 || st.gazoBan != pages->selected() || book->isWaiting())
        return;
    const PageModel::ShownSpread now = pages->shownSpreadAt(st.gazoBan);
    const bool same = now.pair.first == mShownSpread.pair.first && now.pair.second == mShownSpread.pair.second
        && now.mode == mShownSpread.mode;
    if (same)
        readAroundShown();
    else
        gazoHyojFromList();
}

void TForm1::myGazoHyoj(int ban)
{
    showSpread(ban);
}

void TForm1::myListZipHyoji(int ban, const QString&)
{
    showSpread(ban); // the list's book is the archive
}

void TForm1::showPageNumber(int index)
{
    mPageNumberShown = index;
    lblGazoban->setText(pageNumberText(index));
}

void TForm1::bairituHyoj()
{
    lblBairitu->setText(zoomLabelText(ImageViewer1->bitmapScale()));
}

void TForm1::ListBox1Change()
{
    gazoHyojFromList();
}

void TForm1::pnlRResized()
{
    try {
        ListBox1Change();
    } catch (...) {
        // A page that fails while the window is resized raises no message.
    }
}

void TForm1::tbrBairituChange()
{
    ImageViewer1->setBitmapScale(float(tbrBairitu->value()));
    lblBairitu->setText(zoomLabelText(ImageViewer1->bitmapScale()));
    acFitOnOff->setText(QStringLiteral("N"));
    st.fitOn = false;
    setFitWidth(false); // a scale of the user's own
}

void TForm1::tbrBairituMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, float, float)
{
    if (button != Qt::MiddleButton)
        return;
    tbrBairitu->setValue(1.0);
    tbrBairituChange(); // also when the slider already stood at 1
}

void TForm1::fitOnOff()
{
    if (st.fitOn) {
        st.fitOn = false;
        ImageViewer1->setBitmapScale(1.0f);
        acFitOnOff->setText(QStringLiteral("N"));
    } else {
        st.fitOn = true;
        setFitWidth(false); // one fit at a time
        ImageViewer1->bestFit();
        acFitOnOff->setText(QStringLiteral("F"));
    }
    // The spreads composed ahead are now to be reduced for fit, or no longer.
    if (pages->count() > 0 && pages->selected() >= 0 && st.gazoBan == pages->selected())
        readAroundShown();
}

void TForm1::fitHabaTaka()
{
    const ArrangementStep next = nextArrangement(st.habaTaka);
    st.habaTaka = next.habaTaka;
    acFitHabaTaka->setText(next.buttonText);
    gazoHyojFromList();
}

void TForm1::rightOnOff()
{
    const PageModeStep next = nextPageMode(st.pageMode);
    st.pageMode = next.pageMode;
    st.pageStep = next.pageStep;
    acRightOnOff->setText(next.buttonText);
    gazoHyojFromList();
}

void TForm1::acFitOnOffExecute()
{
    fitOnOff();
}

void TForm1::acFitHabaTakaExecute()
{
    fitHabaTaka();
}

void TForm1::acRightOnOffExecute()
{
    rightOnOff();
}

void TForm1::ImageViewer1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, float x, float y)
{
    if (button != Qt::LeftButton)
        return;
    st.dragX = x;
    st.dragY = y;
    st.dragging = true;
}

void TForm1::ImageViewer1MouseMove(Qt::KeyboardModifiers, float x, float y)
{
    if (!st.dragging)
        return;
    ImageViewer1->scrollBy(x - st.dragX, y - st.dragY);
    st.dragX = x;
    st.dragY = y;
}

void TForm1::ImageViewer1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, float, float)
{
    st.dragging = false;
}
