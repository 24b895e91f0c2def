// SPDX-License-Identifier: MIT
// The main window's choice of how pages stand together: the cover alone, a wide page alone.
#include "display/PageModel.h"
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
