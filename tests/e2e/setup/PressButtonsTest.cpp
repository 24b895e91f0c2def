// SPDX-License-Identifier: MIT
// Buttons that act on the press of the real viewer under Xvfb, clicked with the mouse, whose
// press brings up a modal window: "O" its file dialog, ">" an error box for a page that cannot
// be read. The window takes the release; once it is closed with Escape, the button is drawn as
// it was before the click, and the window answers the mouse as before. Screenshots go to the
// e2e output folder (press-buttons-*.png).
#include "E2eHarness.h"
#include "support/TestSupport.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace duofolio::e2e;

namespace {

// The buttons of the tool bar are 25 x 22 and follow one another from the window's left edge.
const QRect kOpenButton(0, 0, 25, 22);
const QRect kForwardButton(50, 0, 25, 22);
// A point in the picture, away from every control that draws a hover state.
const QPoint kRestingPoint(450, 250);
const QRect kPicture(200, 60, 500, 300);

void moveTo(const QString& window, QPoint at)
{
    runTool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()),
            QString::number(at.y()) });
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

// Waits for the modal window, then closes it with Escape. Escape acts once the window has the
// keyboard focus, which a freshly mapped window may not have yet: it is sent until the window
// is gone.
void closeWithEscape(qint64 pid, const QString& title)
{
    QString modal;
    ASSERT_TRUE(waitUntil([&] { return !(modal = windowsTitled(pid, title).value(0)).isEmpty(); }))
        << "no window titled " << title.toStdString();
    ASSERT_TRUE(waitUntil([&] {
        sendKeys(modal, { QStringLiteral("Escape") });
        QThread::msleep(200);
        return windowsTitled(pid, title).isEmpty();
    })) << title.toStdString()
        << " did not close";
}

} // namespace

TEST(PressButtons, AreDrawnUpAgainAfterTheModalWindowTheirPressBroughtUp)
{
    ViewerSandbox box;
    const QString pages = box.folder() + QStringLiteral("/book");
    for (int i = 1; i <= 6; ++i)
        duofolio::test::writeImage(
            pages + QStringLiteral("/p%1.png").arg(i), 300, 420, QColor::fromHsv(i * 50 % 360, 200, 230));
    duofolio::test::writeBytes(pages + QStringLiteral("/p3.png"), "not a picture");
    auto viewer = box.start({ pages });
    const QString window = box.waitForWindow(*viewer);
    ASSERT_FALSE(window.isEmpty()) << "no window of the viewer";
    const qint64 pid = viewer->processId();

    // The tool bar at rest, the pointer over the picture.
    const QRect buttons = kOpenButton.united(kForwardButton);
    moveTo(window, kRestingPoint);
    QImage atRest;
    waitUntil(
        [&] {
            QThread::msleep(300);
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
    QThread::msleep(300);
    EXPECT_EQ(findWindows(QStringLiteral("."), pid).size(), 1) << "the click brought up a window";
    EXPECT_TRUE(part(window, buttons) == atRest);

    ASSERT_TRUE(box.closeViewer());
    EXPECT_TRUE(finish(*viewer));
}
