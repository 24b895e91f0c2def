// SPDX-License-Identifier: MIT
// The real viewer under a real window manager (openbox on Xvfb): F11 and a double click on the
// picture fill the screen with the picture, F11 again and Escape bring the window back with its
// bars, list and place exactly as they were. Screenshots go to the e2e output folder
// (books-fullscreen-*.png).
#include "BooksSteps.h"

#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

using namespace duofolio::e2e;

namespace {

// The window's place and size on the X screen, from xwininfo.
QRect windowGeometry(const QString& window)
{
    const QString info = runTool("xwininfo", { "-id", window });
    auto number = [&](const char* label) {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    return QRect(
        number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

// The share of pixels that differ between two pictures of one size (1 when the sizes differ).
double differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differ = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            differ += x.pixel(col, row) != y.pixel(col, row);
    return double(differ) / (qint64(x.width()) * x.height());
}

void doubleClickPicture(const QString& window, QPoint at)
{
    movePointer(window, at);
    runTool("xdotool", { "click", "--repeat", "2", "--delay", "60", "1" });
}

} // namespace

TEST(FullScreenE2e, F11DoubleClickAndEscapeFillTheScreenAndRestoreTheWindowExactly)
{
    WindowManager manager;
    ASSERT_TRUE(manager.running());
    ViewerSandbox box;
    const QString zip = box.folder() + "/book.zip";
    ASSERT_EQ(writeSampleArchive(zip).toStdString(), "");
    auto viewer = box.start({ zip });
    const QString window = box.waitForWindow(*viewer);
    ASSERT_FALSE(window.isEmpty());
    ASSERT_FALSE(pagesShown(window, { 2, 1 }, "books-fullscreen-before").isEmpty());
    QThread::msleep(500);
    const QRect placed = windowGeometry(window);
    const QImage before = screenshot(window);
    const QRect screen(0, 0, 1280, 1024);

    struct Way {
        const char* name;
        std::function<void()> enter, leave;
    };
    const QPoint onPicture(500, 250);
    const Way ways[] = {
        { "F11, Escape", [&] { typeKeys(window, { "F11" }); }, [&] { typeKeys(window, { "Escape" }); } },
        { "double click, F11", [&] { doubleClickPicture(window, onPicture); },
            [&] { typeKeys(window, { "F11" }); } },
        { "F11, double click", [&] { typeKeys(window, { "F11" }); },
            [&] { doubleClickPicture(window, onPicture); } },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.enter();
        EXPECT_TRUE(waitUntil([&] { return windowGeometry(window) == screen; })) << "full screen";
        // The picture reaches the top of the screen: no tool bar above it.
        QImage full;
        waitUntil([&] {
            full = screenshot().convertToFormat(QImage::Format_RGB32);
            return full.pixel(640, 4) != before.pixel(400, 4);
        });
        saveScreenshot(full,
            QStringLiteral("books-fullscreen-%1")
                .arg(QString::fromLatin1(way.name).replace(", ", "-").replace(' ', '_')));
        EXPECT_NE(full.pixel(640, 4), before.convertToFormat(QImage::Format_RGB32).pixel(400, 4))
            << "the tool bar is gone";
        way.leave();
        EXPECT_TRUE(waitUntil([&] { return windowGeometry(window) == placed; })) << "its place again";
        QImage after;
        waitUntil([&] {
            after = screenshot(window);
            return differing(after, before) < 0.001;
        });
        EXPECT_LT(differing(after, before), 0.001) << "the window as it was";
    }
    ASSERT_TRUE(box.closeViewer());
    EXPECT_TRUE(finish(*viewer));
}
