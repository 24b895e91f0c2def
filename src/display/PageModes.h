// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace duofolio {

// The two list indexes of a spread: the selected page and the one after it, the last page
// pairing with the first. In mode L the two are exchanged, so `first` is the following page.
struct PagePair {
    int first = 0;
    int second = 0;
};
PagePair pagePair(int selected, int count, int pageMode);

// Where reading of a newly shown spread starts, when the picture is larger than the view:
// the top-right corner for a right-opening spread, the top-left one otherwise.
Qt::Corner readingStartCorner(int pageMode);

// One step of the page-mode cycle R -> L -> T -> R, with what goes with the new mode.
struct PageModeStep {
    int pageMode = 1;
    int pageStep = 2;
    QString buttonText;
};
PageModeStep nextPageMode(int pageMode);

// The arrangement switch W <-> H and the letter its button shows.
struct ArrangementStep {
    int habaTaka = 1;
    QString buttonText;
};
ArrangementStep nextArrangement(int habaTaka);

} // namespace duofolio
