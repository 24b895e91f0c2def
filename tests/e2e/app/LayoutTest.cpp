// SPDX-License-Identifier: MIT
// The real executable's main window under Xvfb: found by its title, and shown. The screenshot
// goes to the e2e output folder (main-window.png) for a person to check the layout and that
// the Japanese texts are legible.
#include "E2eHarness.h"
#include "support/TestSupport.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace duofolio::e2e;

TEST(MainWindow, IsFoundByItsTitleAndShowsItsLayout)
{
    ViewerSandbox box;
    const QString pages = box.folder() + QStringLiteral("/book");
    duofolio::test::writeImage(pages + QStringLiteral("/p01.png"), 400, 560, QColor(220, 40, 40));
    duofolio::test::writeImage(pages + QStringLiteral("/p02.png"), 400, 560, QColor(40, 90, 220));
    auto viewer = box.start({ pages });
    ASSERT_FALSE(box.waitForWindow(*viewer).isEmpty()) << "no window of the viewer";

    // The title as a user searches for it, in part and with its Japanese text.
    for (const QString& pattern :
        { QStringLiteral("^Duofolio ※"), QStringLiteral("ZIP圧縮ファイルを開くとき") }) {
        SCOPED_TRACE(pattern.toStdString());
        EXPECT_EQ(findWindows(pattern, viewer->processId()).size(), 1);
    }
    const QString window = findWindows(QStringLiteral("^Duofolio ※"), viewer->processId()).value(0);

    QImage shot;
    // Give the window time to paint its first frame before looking.
    waitUntil(
        [&] {
            shot = screenshot(window);
            QSet<QRgb> colours;
            for (int y = 0; y < shot.height(); y += 3)
                for (int x = 0; x < shot.width(); x += 3)
                    colours.insert(shot.pixel(x, y));
            return colours.size() > 50;
        },
        10000);
    ASSERT_FALSE(shot.isNull()) << "no screenshot";
    saveScreenshot(shot, QStringLiteral("main-window"));
    EXPECT_GE(shot.width(), 600);
    EXPECT_GE(shot.height(), 400);
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 50) << "the window looks blank: no text or controls drawn";

    ASSERT_TRUE(box.closeViewer());
    EXPECT_TRUE(finish(*viewer));
}
