// SPDX-License-Identifier: MIT
// Keys sent through the X server to the real viewer with the sample book open: the pages on
// either side of the picture are told apart by their colours. Screenshots of each step go to
// the e2e output folder (page-keys-*.png).
#include "E2eHarness.h"
#include "SampleBook.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace duofolio::e2e;
using duofolio::samples::samplePages;

namespace {

bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 32 && std::abs(qGreen(pixel) - colour.green()) < 32
        && std::abs(qBlue(pixel) - colour.blue()) < 32;
}

// The picture area of the window as laid out at its first size: right of the 150-wide list
// and the 4-wide splitter, under the 22-high tool bar, above the page slider and caption bar.
QRect pictureArea(const QImage& shot)
{
    return QRect(QPoint(160, 30), QPoint(shot.width() - 10, shot.height() - 22 - 25 - 10));
}

// The number (1..12) of the sample page whose colour covers most of the rectangle, or 0 when
// none covers a fifth of it.
int pageIn(const QImage& shot, const QRect& rect)
{
    std::vector<int> counts(samplePages().size(), 0);
    int samples = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 4)
        for (int x = rect.left(); x <= rect.right(); x += 4) {
            ++samples;
            const QRgb pixel = shot.pixel(x, y);
            for (size_t i = 0; i < counts.size(); ++i)
                if (near(pixel, samplePages()[i].colour))
                    ++counts[i];
        }
    const auto best = std::max_element(counts.begin(), counts.end());
    return samples > 0 && *best * 5 >= samples ? samplePages()[best - counts.begin()].number : 0;
}

// Rows of the rectangle in which the page's colour appears: its height on screen.
int rowsOf(const QImage& shot, const QRect& rect, int page)
{
    const QColor colour = samplePages()[page - 1].colour;
    int rows = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); x += 2)
            if (near(shot.pixel(x, y), colour)) {
                ++rows;
                break;
            }
    return rows;
}

// Focuses the window and types the key (an xdotool key name). The tools print nothing, so
// their (empty) output carries no answer; the screenshots show whether the key arrived.
void typeKey(const QString& window, const QString& key)
{
    runTool(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), window });
    runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), key });
}

// Turns the wheel once over the middle of the picture, towards the user, with the modifier
// keys (xdotool names) held.
void wheelTowardsUser(const QString& window, const QStringList& held)
{
    const QImage shot = screenshot(window);
    const QPoint middle = QRect(QPoint(160, 30), QPoint(shot.width() - 10, shot.height() - 57)).center();
    runTool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(middle.x()),
            QString::number(middle.y()) });
    for (const QString& key : held)
        runTool(QStringLiteral("xdotool"), { QStringLiteral("keydown"), key });
    runTool(QStringLiteral("xdotool"), { QStringLiteral("click"), QStringLiteral("5") });
    for (const QString& key : held)
        runTool(QStringLiteral("xdotool"), { QStringLiteral("keyup"), key });
}

class PageKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        book = box.folder() + QStringLiteral("/book");
        ASSERT_EQ(duofolio::samples::writeSampleBook(book), QString());
        viewer = box.start({ book });
        window = box.waitForWindow(*viewer);
        ASSERT_FALSE(window.isEmpty()) << "no window of the viewer";
    }
    void TearDown() override
    {
        if (viewer) {
            box.closeViewer();
            finish(*viewer);
        }
    }
    // The pages shown on the left and on the right half of the picture.
    std::pair<int, int> shownPages()
    {
        shot = screenshot(window);
        if (shot.isNull())
            return { -1, -1 };
        const QRect area = pictureArea(shot);
        const QRect left(area.topLeft(), QSize(area.width() / 2, area.height()));
        const QRect right(QPoint(area.center().x() + 1, area.top()), area.bottomRight());
        return { pageIn(shot, left), pageIn(shot, right) };
    }
    // Presses the key and waits until the expected pages are shown (left, right).
    void pressAndExpect(const QString& key, std::pair<int, int> expected)
    {
        SCOPED_TRACE(key.toStdString());
        if (!key.isEmpty())
            typeKey(window, key);
        expectShown(expected);
    }
    void expectShown(std::pair<int, int> expected)
    {
        std::pair<int, int> now;
        waitUntil([&] { return (now = shownPages()) == expected; }, 10000);
        saveScreenshot(shot, QStringLiteral("page-keys-%1").arg(++step));
        EXPECT_EQ(now.first, expected.first) << "left page";
        EXPECT_EQ(now.second, expected.second) << "right page";
    }

    ViewerSandbox box;
    QString book;
    std::shared_ptr<QProcess> viewer;
    QString window;
    QImage shot;
    int step = 0;
};

TEST_F(PageKeys, ArrowAndPageKeysTurnAndModeKeysRearrange)
{
    // Right-opening spread: the selected page on the right, the next one on the left. F fits
    // (and switches fit on), so each spread is shown whole.
    pressAndExpect("f", { 2, 1 });
    pressAndExpect("Right", { 4, 3 });
    pressAndExpect("Left", { 2, 1 });
    pressAndExpect("Next", { 1, 12 }); // Page Down: the last page, paired with the first
    pressAndExpect("Prior", { 2, 1 }); // Page Up: the first page
    pressAndExpect("r", { 1, 2 }); // left-opening: the selected page on the left
    pressAndExpect("t", { 1, 1 }); // single page, centred across both halves
    pressAndExpect("Right", { 2, 2 }); // one image per turn in single-page mode
    pressAndExpect("l", { 3, 2 }); // back to right-opening
}

TEST_F(PageKeys, WidthAndHeightKeysSwitchTheArrangement)
{
    pressAndExpect("f", { 2, 1 }); // fit on: the whole spread is visible
    pressAndExpect("Right", { 4, 3 }); // page 3 (500 x 700) beside page 4 (600 x 800)
    const auto heightRatio = [&] {
        const QRect area = pictureArea(shot);
        return double(rowsOf(shot, area, 3)) / std::max(1, rowsOf(shot, area, 4));
    };
    // W: each page at its own size, so page 3 stands 7/8 as high as page 4.
    EXPECT_NEAR(heightRatio(), 700.0 / 800.0, 0.03);
    typeKey(window, "w");
    waitUntil([&] { return shownPages() == std::pair(4, 3) && heightRatio() > 0.97; }, 10000);
    saveScreenshot(shot, QStringLiteral("page-keys-height"));
    EXPECT_NEAR(heightRatio(), 1.0, 0.03); // H: both brought to the taller page's height
    typeKey(window, "h");
    waitUntil([&] { return shownPages() == std::pair(4, 3) && heightRatio() < 0.92; }, 10000);
    EXPECT_NEAR(heightRatio(), 700.0 / 800.0, 0.03);
}

TEST_F(PageKeys, WheelTurnsBySpreadWithOrWithoutShift)
{
    pressAndExpect("f", { 2, 1 });
    {
        SCOPED_TRACE("wheel");
        wheelTowardsUser(window, {});
        expectShown({ 4, 3 });
    }
    {
        SCOPED_TRACE("Shift+wheel");
        wheelTowardsUser(window, { "shift" });
        expectShown({ 6, 5 });
    }
}

TEST_F(PageKeys, ForwardButtonActsOnEachPressOfADoubleClick)
{
    pressAndExpect("f", { 2, 1 });
    // ">" is the third 25-wide button of the tool bar.
    runTool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("62"),
            QStringLiteral("11") });
    runTool(QStringLiteral("xdotool"), { QStringLiteral("click"), QStringLiteral("1") });
    expectShown({ 4, 3 });
    runTool(QStringLiteral("xdotool"), { QStringLiteral("click"), QStringLiteral("3") }); // right: one image
    expectShown({ 5, 4 });
    runTool(QStringLiteral("xdotool"),
        { QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
            QStringLiteral("80"), QStringLiteral("1") });
    expectShown({ 9, 8 }); // two presses, two turns of two
}

// On X11, Qt reports a vertical wheel turned with Alt held as a horizontal one: the viewer must
// still take it as the wheel's turn.
TEST_F(PageKeys, AltWheelTurnsByOneImage)
{
    pressAndExpect("f", { 2, 1 });
    wheelTowardsUser(window, { "alt" });
    expectShown({ 3, 2 });
}

} // namespace
