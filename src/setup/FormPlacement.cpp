// SPDX-License-Identifier: MIT
#include "setup/FormPlacement.h"

#include <algorithm>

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
    return ontoNearestDisplay(workAreas, pos);
}

QPoint ontoNearestDisplay(const QList<QRect>& workAreas, QPoint topLeft)
{
    const QRect* nearest = nullptr;
    qint64 nearestDistance = 0;
    for (const QRect& area : workAreas) {
        const qint64 dx = std::max({ area.left() - topLeft.x(), 0, topLeft.x() - area.right() });
        const qint64 dy = std::max({ area.top() - topLeft.y(), 0, topLeft.y() - area.bottom() });
        const qint64 distance = dx * dx + dy * dy;
        if (!nearest || distance < nearestDistance) {
            nearest = &area;
            nearestDistance = distance;
        }
    }
    if (!nearest || nearestDistance == 0)
        return topLeft;
    return { std::clamp(topLeft.x(), nearest->left(), nearest->right()),
        std::clamp(topLeft.y(), nearest->top(), nearest->bottom()) };
}

} // namespace duofolio
