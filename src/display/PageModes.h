// SPDX-License-Identifier: MIT
#pragma once

#include "base/Types.h"

#include <QString>

namespace duofolio {

// The two list indexes of a spread: the selected page and the one after it, the last page
// pairing with the first. In mode L the two are exchanged, so `first` is the following page.
struct PagePair {
    int first = 0;
    int second = 0;
};
PagePair pagePair(int selected, int count, PageMode pageMode);

// Where reading of a newly shown spread starts, when the picture is larger than the view:
// the top-right corner for a right-opening spread, the top-left one otherwise.
Qt::Corner readingStartCorner(PageMode pageMode);

// One step of the page-mode cycle R -> L -> T -> R, with what goes with the new mode.
struct PageModeStep {
    PageMode pageMode = kModeR;
    int pageStep = 2;
    QString buttonText;
};
PageModeStep nextPageMode(PageMode pageMode);
// What goes with a page mode itself: its step and its button's letter.
PageModeStep pageModeStep(PageMode pageMode);

// The arrangement switch W <-> H and the letter its button shows.
struct ArrangementStep {
    Arrangement habaTaka = kArrangeW;
    QString buttonText;
};
ArrangementStep nextArrangement(Arrangement habaTaka);
// The arrangement with its button's letter.
ArrangementStep arrangementStep(Arrangement habaTaka);

} // namespace duofolio
