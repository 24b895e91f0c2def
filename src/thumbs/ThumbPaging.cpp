// SPDX-License-Identifier: MIT
#include "thumbs/ThumbPaging.h"

#include <algorithm>

namespace duofolio {

int ThumbPaging::back(int start, int step)
{
    return int(std::max<qint64>(0, qint64(start) - step));
}

int ThumbPaging::forward(int start, int step, int count)
{
    return int(std::min<qint64>(qint64(count) - 1, qint64(start) + step));
}

int ThumbPaging::entryOfSlot(int start, int slot, int count)
{
    const qint64 n = qint64(start) + slot;
    return n >= 0 && n < count ? int(n) : -1;
}

int ThumbPaging::slotFromName(const QString& name)
{
    if (name.size() < 6 || name[5] < u'0' || name[5] > u'9')
        return -1;
    return name[5].unicode() - u'0';
}

QString ThumbPaging::hint(int start, int slot)
{
    return QString::number(qint64(start) + slot + 1);
}

} // namespace duofolio
