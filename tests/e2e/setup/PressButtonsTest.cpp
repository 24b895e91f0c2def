// SPDX-License-Identifier: MIT
// Buttons that act on the press of the real viewer under Xvfb, clicked with the mouse, whose
// press brings up a modal window: "O" its file dialog, ">" an error box for a page that cannot
// be read. The window takes the release; once it is closed with Escape, the button is drawn as
// it was before the click, and the window answers the mouse as before. Screenshots go to the
// e2e output folder (press-buttons-*.png).
#include "E2eHarness.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace duofolio::e2e;

namespace {

// The buttons of the tool bar are 25 x 22 and follow one another from the window's left edge.
const QRect kOpenButton(0, 0, 25, 22);
const QRect kForwardButton(50, 0, 25, 22);
// A point in the picture, away from every control that draws a hover state.
const QPoint kRestingPoint(450, 250);
const QRect kPicture(200, 60, 500, 300);

QColor colourOf(int page)
{
    return QColor::fromHsv(page * 50 % 360, 200, 230);
}

void moveTo(const QString& window, QPoint at)
{
    EXPECT_TRUE(movePointer(window, at)) << "the pointer did not reach " << at.x() << "," << at.y();
}

void clickLeft(const QString& window, QPoint at)
{
    moveTo(window, at);
    runTool(QStringLiteral("xdotool"), { QStringLiteral("click"), QStringLiteral("1") });
}

QImage part(const QString& window, const QRect& rect)
{
    const QImage shot = screenshot(window);
    return shot.isNull() ? QImage() : shot.copy(rect).convertToFormat(QImage::Format_RGB32);
}

// The viewer's windows with this title. Titles are compared whole: xdotool's own title
// search also matches the main window, whose title holds the same words.
QStringList windowsTitled(qint64 pid, const QString& title)
{
    QStringList found;
    for (const QString& window : findWindows(QStringLiteral("."), pid))
        if (runTool(QStringLiteral("xdotool"), { QStringLiteral("getwindowname"), window }) == title)
            found << window;
    return found;
}

// The viewer's windows apart from tool tips and popup menus, which are override-redirect (placed
// by the program, not the window system). A tool tip comes up over the picture once the pointer
// has rested there for a while.
QStringList framedWindows(qint64 pid)
{
    QStringList found;
    for (const QString& window : findWindows(QStringLiteral("."), pid))
        if (!runTool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), window })
                 .contains(QStringLiteral("Override Redirect State: yes")))
            found << window;
    return found;
}

// Waits for the modal window, then closes it with Escape. Escape acts once the window has the
// keyboard focus, which a freshly mapped window may not have yet: it is sent again whenever
// the window is still there a second after the last one.
void closeWithEscape(qint64 pid, const QString& title)
{
    QString modal;
    ASSERT_TRUE(waitUntil([&] { return !(modal = windowsTitled(pid, title).value(0)).isEmpty(); }))
        << "no window titled " << title.toStdString();
    ASSERT_TRUE(waitUntil([&] {
        sendKeys(modal, { QStringLiteral("Escape") });
        return waitUntil([&] { return windowsTitled(pid, title).isEmpty(); }, 1000);
    })) << title.toStdString()
        << " did not close";
}

// Whether the picture shows the page of this colour (a spread has been drawn).
bool showsColour(const QImage& picture, QColor colour)
{
    int count = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            count += picture.pixel(x, y) == colour.rgb();
    return count > 100;
}

} // namespace

TEST(PressButtons, AreDrawnUpAgainAfterTheModalWindowTheirPressBroughtUp)
{
    ViewerSandbox box;
    const QString pages = box.folder() + QStringLiteral("/book");
    for (int i = 1; i <= 6; ++i)
        duofolio::test::writeImage(pages + QStringLiteral("/p%1.png").arg(i), 300, 420, colourOf(i));
    duofolio::test::writeBytes(pages + QStringLiteral("/p3.png"), "not a picture");
    auto viewer = box.start({ pages });
    const QString window = box.waitForWindow(*viewer);
    ASSERT_FALSE(window.isEmpty()) << "no window of the viewer";
    const qint64 pid = viewer->processId();

    // The tool bar at rest, the pointer over the picture: the first spread is drawn, and the
    // tool bar looks the same in two screenshots in a row.
    const QRect buttons = kOpenButton.united(kForwardButton);
    moveTo(window, kRestingPoint);
    QImage atRest;
    waitUntil(
        [&] {
            const QImage picture = part(window, kPicture);
            if (!showsColour(picture, colourOf(1)) && !showsColour(picture, colourOf(2)))
                return false;
            const QImage again = part(window, buttons);
            const bool settled = !again.isNull() && again == atRest;
            atRest = again;
            return settled;
        },
        10000);
    ASSERT_FALSE(atRest.isNull()) << "no screenshot";
    saveScreenshot(atRest, QStringLiteral("press-buttons-at-rest"));

    struct Step {
        const char* name;
        QRect button;
        QString modal; // the title of the window the press brings up
    };
    const Step steps[] = {
        { "O opens the file dialog", kOpenButton, QStringLiteral("画像を開く") },
        { "> turns onto the page that cannot be read", kForwardButton, QStringLiteral("エラー") },
    };
    int shot = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        clickLeft(window, step.button.center());
        closeWithEscape(pid, step.modal);
        moveTo(window, kRestingPoint);
        QImage after;
        waitUntil([&] { return (after = part(window, buttons)) == atRest; }, 5000);
        saveScreenshot(after, QStringLiteral("press-buttons-after-%1").arg(++shot));
        EXPECT_TRUE(after == atRest) << "a button is not drawn as it was before the click";
    }

    // The mouse reaches the controls again: ">" turns to the next readable spread and brings
    // up nothing.
    const QImage before = part(window, kPicture);
    clickLeft(window, kForwardButton.center());
    moveTo(window, kRestingPoint);
    EXPECT_TRUE(waitUntil([&] { return part(window, kPicture) != before; }, 5000))
        << "a click on > after the windows were closed did not turn the page";
    // The press has been handled, as the page turned; a window it brought up could still be
    // on its way to the screen, so the viewer is watched for one a while longer.
    waitUntil([&] { return framedWindows(pid).size() > 1; }, 1000);
    EXPECT_EQ(framedWindows(pid).size(), 1) << "the click brought up a window";
    EXPECT_TRUE(part(window, buttons) == atRest);

    ASSERT_TRUE(box.closeViewer());
    EXPECT_TRUE(finish(*viewer));
}
