// SPDX-License-Identifier: MIT
#include "input/PageWrap.h"

namespace duofolio {

int wrapPageIndex(int selected, int pg, int sw, int count)
{
    const long long raw = static_cast<long long>(selected) + static_cast<long long>(pg) * sw;
    if (raw < 0)
        return count - 1;
    if (raw > count - 1)
        return 0;
    return static_cast<int>(raw);
}

int turnLeavesBook(int selected, int pg, int sw, int count)
{
    if (count <= 0 || selected < 0)
        return 0;
    const long long raw = static_cast<long long>(selected) + static_cast<long long>(pg) * sw;
    return raw > count - 1 ? +1 : raw < 0 ? -1 : 0;
}

int lastSpreadStart(int count, int pageStep)
{
    if (count <= 0)
        return -1;
    const int step = pageStep < 1 ? 1 : pageStep;
    return (count - 1) / step * step;
}

int pageStepForMode(PageMode pageMode)
{
    return pageMode == kModeT ? 1 : 2;
}

int wheelSign(int delta)
{
    return (delta > 0) - (delta < 0);
}

} // namespace duofolio
