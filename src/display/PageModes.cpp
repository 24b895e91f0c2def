// SPDX-License-Identifier: MIT
#include "display/PageModes.h"

namespace duofolio {

PagePair pagePair(int selected, int count, PageMode pageMode)
{
    PagePair pair { selected, selected >= count - 1 ? 0 : selected + 1 };
    if (pageMode == kModeL)
        std::swap(pair.first, pair.second);
    return pair;
}

Qt::Corner readingStartCorner(PageMode pageMode)
{
    return pageMode == kModeR ? Qt::TopRightCorner : Qt::TopLeftCorner;
}

PageModeStep nextPageMode(PageMode pageMode)
{
    switch (pageMode) {
    case kModeR:
        return { kModeL, 2, QStringLiteral("L") };
    case kModeL:
        return { kModeT, 1, QStringLiteral("T") };
    default:
        return { kModeR, 2, QStringLiteral("R") };
    }
}

ArrangementStep nextArrangement(Arrangement habaTaka)
{
    if (habaTaka == kArrangeW)
        return { kArrangeH, QStringLiteral("H") };
    return { kArrangeW, QStringLiteral("W") };
}

} // namespace duofolio
