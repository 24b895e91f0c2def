// SPDX-License-Identifier: MIT
#include "setup/FormPlacement.h"

namespace duofolio {

QPoint clampFormPos(const QList<QRect>& workAreas, const QRect& window)
{
    QPoint pos = window.topLeft();
    if (workAreas.isEmpty())
        return pos;
    // Right edges are exclusive here, as work areas are given: a display at x 0 and 1920 wide
    // ends at 1920.
    int right = 0;
    int height = workAreas.first().height();
    for (const QRect& area : workAreas) {
        right = area.x() + area.width();
        if (area.height() < height)
            height = area.height();
    }
    if (window.x() + window.width() > right)
        pos.setX(50);
    if (window.y() + window.height() > height)
        pos.setY(50);
    return pos;
}

} // namespace duofolio
