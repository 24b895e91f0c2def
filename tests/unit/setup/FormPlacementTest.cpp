// SPDX-License-Identifier: MIT
#include "setup/FormPlacement.h"

#include <gtest/gtest.h>

using namespace duofolio;

TEST(ClampFormPos, MovesOnlyWhatReachesPastTheScreenOrHidesTheTitleBar)
{
    const QRect fullHd(0, 0, 1920, 1040);
    struct Case {
        const char* name;
        QList<QRect> displays;
        QRect window;
        QPoint expected;
    };
    const Case cases[] = {
        { "fits", { fullHd }, QRect(10, 10, 800, 500), QPoint(10, 10) },
        { "left 3000 on a 1920 display", { fullHd }, QRect(3000, 100, 800, 500), QPoint(50, 100) },
        { "top 700 height 500 on 1040", { fullHd }, QRect(100, 700, 800, 500), QPoint(100, 50) },
        { "both past", { fullHd }, QRect(1500, 900, 800, 500), QPoint(50, 50) },
        { "right edge exactly at the edge", { fullHd }, QRect(1120, 10, 800, 500), QPoint(1120, 10) },
        { "one past the right edge", { fullHd }, QRect(1121, 10, 800, 500), QPoint(50, 10) },
        { "bottom exactly at the height", { fullHd }, QRect(10, 540, 800, 500), QPoint(10, 540) },
        { "height compared, not the work area's bottom", { QRect(0, 40, 1920, 1000) },
            QRect(10, 100, 800, 950), QPoint(10, 50) },
        { "right-hand display listed first", { QRect(1920, 0, 1920, 1040), fullHd },
            QRect(2500, 100, 800, 500), QPoint(50, 100) },
        { "right-hand display listed last", { fullHd, QRect(1920, 0, 1920, 1040) },
            QRect(2500, 100, 800, 500), QPoint(2500, 100) },
        { "smallest height of all displays", { fullHd, QRect(1920, 0, 1280, 700) }, QRect(10, 300, 800, 500),
            QPoint(10, 50) },
        { "no display listed", {}, QRect(5000, 5000, 800, 500), QPoint(5000, 5000) },
        // A title bar off every display comes back onto the nearest one.
        { "above the display", { fullHd }, QRect(10, -50, 800, 500), QPoint(10, 0) },
        { "left of the display", { fullHd }, QRect(-30, 10, 800, 500), QPoint(0, 10) },
        { "above and left", { fullHd }, QRect(-30, -50, 800, 500), QPoint(0, 0) },
        { "under a panel along the top", { QRect(0, 28, 1920, 1012) }, QRect(10, 10, 800, 500),
            QPoint(10, 28) },
        { "above the nearer of two displays", { fullHd, QRect(1920, 0, 1920, 1040) },
            QRect(2500, -40, 800, 500), QPoint(2500, 0) },
        { "on a display left of the first", { fullHd, QRect(-1920, 0, 1920, 1040) },
            QRect(-1800, 100, 800, 500), QPoint(-1800, 100) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clampFormPos(c.displays, c.window), c.expected);
    }
}
