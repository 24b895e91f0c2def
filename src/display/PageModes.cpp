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

PageModeStep pageModeStep(PageMode pageMode)
{
    switch (pageMode) {
    case kModeL:
        return { kModeL, 2, QStringLiteral("L") };
    case kModeT:
        return { kModeT, 1, QStringLiteral("T") };
    default:
        return { kModeR, 2, QStringLiteral("R") };
    }
}

PageModeStep nextPageMode(PageMode pageMode)
{
    switch (pageMode) {
    case kModeR:
        return pageModeStep(kModeL);
    case kModeL:
        return pageModeStep(kModeT);
    default:
        return pageModeStep(kModeR);
    }
}

ArrangementStep arrangementStep(Arrangement habaTaka)
{
    if (habaTaka == kArrangeH)
        return { kArrangeH, QStringLiteral("H") };
    return { kArrangeW, QStringLiteral("W") };
}

ArrangementStep nextArrangement(Arrangement habaTaka)
{
    return arrangementStep(habaTaka == kArrangeW ? kArrangeH : kArrangeW);
}

} // namespace duofolio
