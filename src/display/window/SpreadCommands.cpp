// SPDX-License-Identifier: MIT
// The main window's choices of how spreads are shown beyond the plain pairing and fit: the
// cover alone, a wide page alone, fit to width.
#include "display/PageModel.h"
#include "display/window/ImageViewer.h"
#include "ui/TForm1.h"

#include <QAction>

using namespace duofolio;

namespace {

// The options changed for the book shown and for the books opened after it; the spread that
// holds the page shown is shown.
void applySpreadOptions(TForm1& form, SpreadOptions options)
{
    form.st.spreadDefaults = options;
    form.pages->setSpreadOptions(options);
    form.gazoHyojFromList();
}

} // namespace

void TForm1::switchCoverAlone()
{
    SpreadOptions options = pages->spreadOptions();
    options.coverAlone = !options.coverAlone;
    applySpreadOptions(*this, options);
}

void TForm1::switchWidePageAlone()
{
    SpreadOptions options = pages->spreadOptions();
    options.widePageAlone = !options.widePageAlone;
    applySpreadOptions(*this, options);
}

void TForm1::showSpreadOptions(SpreadOptions options)
{
    coverAloneItem->setChecked(options.coverAlone);
    widePageAloneItem->setChecked(options.widePageAlone);
}

void TForm1::setFitWidth(bool on)
{
    st.fitWidth = on;
    fitWidthItem->setChecked(on);
}

void TForm1::switchFitWidth()
{
    setFitWidth(!st.fitWidth);
    if (st.fitWidth) {
        // One fit at a time: best fit goes off.
        st.fitOn = false;
        acFitOnOff->setText(QStringLiteral("N"));
        ImageViewer1->fitWidth();
        ImageViewer1->scrollToCorner(readingStartCorner(mShownSpread.mode));
    } else {
        ImageViewer1->setBitmapScale(1.0f);
    }
    bairituHyoj();
    // The spreads composed ahead are no longer reduced for best fit.
    if (pages->count() > 0 && pages->selected() >= 0 && st.gazoBan == pages->selected())
        readAroundShown();
}
