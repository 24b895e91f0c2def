// SPDX-License-Identifier: MIT
// The real executable under a real window manager (openbox on Xvfb), where a window has a
// frame with a title bar: the place the settings keep, and the start-up's boxes.
#include "E2eHarness.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace duofolio::e2e;

namespace {

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
}

// left and top of the settings file's [form] section; (-9999, -9999) when missing.
QPoint savedPlace(const QString& settings)
{
    auto key = [&](const char* name) {
        const QRegularExpressionMatch m = QRegularExpression(
            QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(name)), QRegularExpression::MultilineOption)
                                              .match(settings);
        return m.hasMatch() ? m.captured(1).toInt() : -9999;
    };
    return QPoint(key("left"), key("top"));
}

// The main window once the window manager has framed it, and its frame; empty when it is not
// there in time.
QString framedWindow(const ViewerSandbox& box, const QProcess& viewer, QRect* frame)
{
    const QString window = box.waitForWindow(viewer);
    if (window.isEmpty())
        return {};
    waitUntil([&] {
        *frame = frameGeometry(window);
        return !frame->isNull();
    });
    return frame->isNull() ? QString() : window;
}

// Closes the window as its user would: Alt+F4, which the window manager turns into a close
// request to the active window.
void closeWithAltF4(const QString& window)
{
    runTool("xdotool", { "windowactivate", "--sync", window });
    runTool("xdotool", { "key", "alt+F4" });
}

// The process's visible windows that are dialogs (message boxes), or that are not. Told by
// their window type: xdotool's name patterns do not hold for names it cannot convert (the
// boxes' Japanese titles match any pattern).
QStringList windowsOf(qint64 pid, bool dialogs)
{
    QStringList found;
    for (const QString& window : findWindows(".", pid)) {
        const bool dialog = runTool("xprop", { "-id", window, "_NET_WM_WINDOW_TYPE" })
                                .contains("_NET_WM_WINDOW_TYPE_DIALOG");
        if (dialog == dialogs && !found.contains(window))
            found << window;
    }
    return found;
}

} // namespace

TEST(UnderAWindowManager, StartsAndClosesKeepTheWindowWhereItWas)
{
    WindowManager openbox;
    ASSERT_TRUE(openbox.running());
    ViewerSandbox box;
    // The first start (no settings: top 10, left 10), then two more from what the closes left.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(testing::Message() << "start " << round);
        auto viewer = box.start();
        QRect frame;
        const QString window = framedWindow(box, *viewer, &frame);
        ASSERT_FALSE(window.isEmpty()) << "no framed window";
        EXPECT_EQ(frame.topLeft(), QPoint(10, 10)) << "the frame, title bar included, stands where it was";
        closeWithAltF4(window);
        ASSERT_TRUE(finish(*viewer)) << "the viewer did not close";
        EXPECT_EQ(savedPlace(readFile(box.settingsFile())), QPoint(10, 10));
    }
}

TEST(UnderAWindowManager, ATitleBarOffTheScreenComesBackOntoIt)
{
    WindowManager openbox;
    ASSERT_TRUE(openbox.running());
    ViewerSandbox box;
    // Where a window that climbed a few starts would have been left.
    writeFile(box.settingsFile(), "[form]\ntop=-50\nleft=-30\nheight=500\nwidth=800\n");
    auto viewer = box.start();
    QRect frame;
    const QString window = framedWindow(box, *viewer, &frame);
    ASSERT_FALSE(window.isEmpty()) << "no framed window";
    EXPECT_EQ(frame.topLeft(), QPoint(0, 0));
    closeWithAltF4(window);
    ASSERT_TRUE(finish(*viewer)) << "the viewer did not close";
    EXPECT_EQ(savedPlace(readFile(box.settingsFile())), QPoint(0, 0));
}

TEST(UnderAWindowManager, AStartUpBoxComesOverTheShownWindow)
{
    WindowManager openbox;
    ASSERT_TRUE(openbox.running());
    struct Case {
        const char* name;
        const char* settings; // "@" stands for the sandbox's folder
        QStringList args;
    };
    const Case cases[] = {
        { "an argument that is no picture", "", { "@/notes.txt" } },
        { "a remembered picture that is gone", "[filOrZip]\nfilOrZip=0\nFZFilMei=@/gone.png\n", {} },
        { "a remembered folder that is gone", "[filOrZip]\nfilOrZip=2\nFZFilMei=@/gone\n", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerSandbox box;
        writeFile(box.folder() + "/notes.txt", "not a picture");
        writeFile(box.settingsFile(), QString::fromUtf8(c.settings).replace("@", box.folder()));
        QStringList args;
        for (const QString& a : c.args)
            args << QString(a).replace("@", box.folder());
        auto viewer = box.start(args);

        QString notice;
        ASSERT_TRUE(waitUntil(
            [&] {
                notice = windowsOf(viewer->processId(), true).value(0);
                return !notice.isEmpty();
            },
            60000)) // generous: a loaded machine starts a viewer slowly
            << "no box";
        // The main window is on the screen by the time the box is, and the box stands over it.
        const QStringList main = windowsOf(viewer->processId(), false);
        ASSERT_EQ(main.size(), 1) << "the box came up with no window";
        QRect mainFrame, noticeFrame;
        waitUntil([&] {
            mainFrame = frameGeometry(main.first());
            noticeFrame = frameGeometry(notice);
            return !mainFrame.isNull() && !noticeFrame.isNull();
        });
        saveScreenshot(screenshot(), QStringLiteral("setup-start-box-") + QString::number(&c - cases));
        EXPECT_TRUE(mainFrame.contains(noticeFrame.center()))
            << "box at " << noticeFrame.x() << "," << noticeFrame.y() << ", window at " << mainFrame.x()
            << "," << mainFrame.y();

        runTool("xdotool", { "windowactivate", "--sync", notice });
        runTool("xdotool", { "key", "Return" });
        EXPECT_TRUE(waitUntil([&] { return windowsOf(viewer->processId(), true).isEmpty(); }))
            << "the box did not close";
        EXPECT_EQ(windowsOf(viewer->processId(), false), main);
        ASSERT_TRUE(box.closeViewer());
        EXPECT_TRUE(finish(*viewer));
    }
}
