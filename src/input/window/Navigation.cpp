// SPDX-License-Identifier: MIT
// Page turning: the wrap-around turn (or the turn into the next book), the wheel, the page
// slider, the "<" and ">" presses and the navigation items of the picture's popup menu. Every
// turn ends in selecting a page in the page model (a turn moves through its spread plan); its
// change displays the spread that begins there (ListBox1Change), and the image list follows.
#include "display/PageModel.h"
#include "display/window/ImageViewer.h"
#include "input/PageWrap.h"
#include "input/SlideInterval.h"
#include "setup/BookController.h"
#include "ui/TForm1.h"
#include "ui/TrackBar.h"

void TForm1::pageMekuru(int pg, int sw)
{
    // Spread to spread of the plan; one page (pg 1) moves one page and shifts the pairing. With
    // "最後のページで次の本へ" a turn past either end goes into the book beside this one instead
    // of wrapping.
    const int leaves = st.reading.nextBook ? pages->turnWraps(pg, sw) : 0;
    if (leaves != 0) {
        turnToNeighbourBook(leaves);
        return;
    }
    // A turn inside the book takes back a turn into the next one still waiting for it, also
    // when it comes back to the last spread.
    mTurnIntoNextFrom.clear();
    pages->turn(pg, sw);
}

void TForm1::wheelMekuru(Qt::KeyboardModifiers shif, int wheelDelt)
{
    const int d = duofolio::wheelSign(wheelDelt);
    if (shif & Qt::ControlModifier) {
        // Zoom by a tenth per step; the viewer keeps the scale within its range. The zoom
        // slider and fit stay as they are.
        const long double scale = static_cast<long double>(ImageViewer1->bitmapScale()) + d * 0.1L;
        ImageViewer1->setBitmapScale(static_cast<float>(scale));
    } else if (shif & Qt::AltModifier) {
        pageMekuru(1, -d);
    } else {
        st.pageStep = duofolio::pageStepForMode(st.pageMode);
        pageMekuru(st.pageStep, -d);
    }
    bairituHyoj();
}

void TForm1::ImageViewer1MouseWheel(Qt::KeyboardModifiers shift, int wheelDelta)
{
    wheelMekuru(shift, wheelDelta);
}

void TForm1::tbrPageMouseWheel(Qt::KeyboardModifiers shift, int wheelDelta)
{
    wheelMekuru(shift, wheelDelta);
}

void TForm1::tbrPageChange()
{
    if (tbrPage->tag() != 0)
        return; // the display is moving the slider to follow the selection
    pages->select(duofolio::roundHalfEven(tbrPage->value()));
    // A page inside the spread shown selects that spread: the slider goes back to its first
    // page once it is let go.
    if (!tbrPage->isSliderDown())
        showSelectionOnSlider();
}

void TForm1::showSelectionOnSlider()
{
    if (pages->selected() < 0 || book->isWaiting() || tbrPage->value() == pages->selected())
        return;
    tbrPage->setTag(1);
    tbrPage->setValue(pages->selected());
    tbrPage->setTag(0);
}

void TForm1::btnMaeMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, float, float)
{
    if (button == Qt::LeftButton)
        pageMekuru(2, -1);
    else if (button == Qt::RightButton)
        pageMekuru(1, -1);
    else if (button == Qt::MiddleButton)
        pages->select(0);
}

void TForm1::btnTugiMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, float, float)
{
    if (button == Qt::LeftButton)
        pageMekuru(2, +1);
    else if (button == Qt::RightButton)
        pageMekuru(1, +1);
    else if (button == Qt::MiddleButton)
        pages->select(pages->count() - 1);
}

void TForm1::pmnSaisyoClick()
{
    pages->select(0);
}

void TForm1::pmn2PageMaeClick()
{
    pageMekuru(2, -1);
}

void TForm1::pmn1pageMaeClick()
{
    pageMekuru(1, -1);
}

void TForm1::pmSubTugi1Click()
{
    pageMekuru(1, +1);
}

void TForm1::pmSubTugi2Click()
{
    pageMekuru(2, +1);
}

void TForm1::pmnSaigoClick()
{
    pages->select(pages->count() - 1);
}
