// SPDX-License-Identifier: MIT
#pragma once

// End-to-end harness: runs the real duofolio executable under a private X server and looks at
// it from outside, the way a user would.
//
// Use it from a tests/e2e/<area>.cmake file:
//
//     include(${CMAKE_CURRENT_LIST_DIR}/support/E2eSupport.cmake)
//     duofolio_add_test(e2e_myarea SOURCES ${CMAKE_CURRENT_LIST_DIR}/myarea/MyTest.cpp
//                       LIBS duofolio_e2esupport LABELS e2e)
//
// and in the test:
//
//     using namespace duofolio::e2e;
//     ViewerSandbox box;                          // own copy of the executable, own runtime folder
//     auto viewer = box.start({folderOrFile});    // starts it on the shared X server
//     const QString win = box.waitForWindow(*viewer);   // X window id, empty on time-out
//     QImage shot = screenshot(win);              // or screenshot() for the whole screen
//     saveScreenshot(shot, "my-test");            // into e2eOutputDir() for a human to look at
//     sendKeys(win, {"Right"});                   // xdotool key names, sent through XTEST
//     box.closeViewer();                          // the program's own close path (as its close
//     EXPECT_TRUE(finish(*viewer));               // button would), then wait for it to end
//
// The X server: one Xvfb per test executable (1280x1024x24), started on the first use on a
// free display (-displayfd) and ended after the last test. It has no window manager, so
// windows never get decorations, focus is only what programs set, and "close the window" has
// no button: end a viewer with closeViewer() (the same request a taking-over viewer sends,
// which runs the window's close path and writes the settings) or with a taking-over start.
// Kill a viewer only when what it does on closing does not matter.
//
// The sandbox: each ViewerSandbox owns a scratch folder holding a hard link (or copy) of the
// built executable, so the settings file (<executable>.ini) and the work folders ("temp",
// "GAZO") beside it are the test's own, and a private runtime folder (XDG_RUNTIME_DIR, mode
// 0700) for the single-instance guard and window registry, so viewers of different tests never
// meet. Everything is removed when the sandbox goes; viewers still running are killed.
//
// Tools used: Xvfb, xdotool, xwininfo, xprop, ImageMagick's import and openbox (all in
// scripts/deps.sh's list).

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

namespace duofolio::e2e {

// The shared X server's display name (":5"); starts the server on first use. Empty when Xvfb
// could not be started (the test then fails with a message).
QString display();

// Runs a tool against the shared X server; returns its standard output (trimmed), or a null
// string when it fails or runs longer than timeoutMs.
QString runTool(const QString& program, const QStringList& arguments, int timeoutMs = 10000);

// Visible windows whose title matches the (POSIX extended) pattern, optionally only those of
// one process; X window ids in decimal.
QStringList findWindows(const QString& titlePattern, qint64 pid = 0);
// The window that has the keyboard focus (decimal id), or an empty string.
QString focusedWindow();
// Takes the keyboard focus away from the window (to the root window), as a user working in
// another program would. The pointer then passes over the window and leaves it: X ignores a
// focus request stamped earlier than the last focus change, and without a window manager a Qt
// program stamps its requests with the time of the last event it received.
void takeFocusFrom(const QString& window);
// Where the pointer is on the screen; (-1, -1) when it cannot be told.
QPoint pointerPosition();
// Moves the pointer to a point of the window (of the screen when window is empty) and waits
// until the X server has it there; false when it is not there in time.
bool movePointer(const QString& window, QPoint at);
// Sends keys (xdotool names: "Right", "ctrl+o", "Escape") to the window, focusing it first.
bool sendKeys(const QString& window, const QStringList& keys);
// A picture of the window, or of the whole screen when window is empty. Null on failure.
QImage screenshot(const QString& window = QString());
// Where screenshots for people to look at go: $DUOFOLIO_E2E_OUTPUT, or "e2e-output" in the
// test's working folder (the build tree).
QString e2eOutputDir();
// Saves a screenshot as <e2eOutputDir>/<name>.png; returns the path.
QString saveScreenshot(const QImage& image, const QString& name);

// Waits until the process has ended; true when it ended on its own within timeoutMs.
bool finish(QProcess& process, int timeoutMs = 20000);
// Polls until `done` holds or timeoutMs passes.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// A real window manager (openbox) on the shared X server while it lives: windows get frames
// with title bars, are placed by it, and Alt+F4 asks the active window to close. Started by
// the constructor, which returns once openbox has finished starting: a window mapped while it
// starts is never framed nor shown (openbox loses the map request), so a viewer must not be
// started before. Ended by the destructor, which returns once the X server has let it go.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool running() const { return mRunning; }

private:
    QProcess mProcess;
    QTemporaryDir mStartedMark;
    // The window openbox names itself by on the root window (_NET_SUPPORTING_WM_CHECK).
    QString mCheckWindow;
    bool mRunning = false;
};

// A framed window's frame on the screen: its client area less the frame's extents that the
// window manager states (_NET_FRAME_EXTENTS). Null when either cannot be told.
QRect frameGeometry(const QString& window);

class ViewerSandbox {
public:
    ViewerSandbox();
    ~ViewerSandbox();
    ViewerSandbox(const ViewerSandbox&) = delete;
    ViewerSandbox& operator=(const ViewerSandbox&) = delete;

    // The scratch folder with the executable; files of the test may go here too.
    QString folder() const { return mFolder.path(); }
    QString executable() const { return mExecutable; }
    QString settingsFile() const { return mExecutable + QStringLiteral(".ini"); }
    // XDG_RUNTIME_DIR of the viewers, and the program's own folder in it.
    QString runtimeDir() const { return mRuntime.path(); }
    QString guardFolder() const { return mRuntime.path() + QStringLiteral("/duofolio"); }
    QProcessEnvironment environment() const;

    // Starts the executable with the arguments, exactly as given. The process stays owned by
    // the caller; the sandbox kills it at the end if it still runs.
    std::shared_ptr<QProcess> start(const QStringList& arguments = {});
    // Waits for a visible main window of the process; returns its X id or an empty string.
    QString waitForWindow(const QProcess& viewer, int timeoutMs = 20000) const;
    // Sends the close request that a taking-over viewer sends to the viewer registered under
    // the main window title in this sandbox; false when no viewer answers.
    bool closeViewer() const;

private:
    QTemporaryDir mFolder;
    QTemporaryDir mRuntime;
    QString mExecutable;
    std::vector<std::shared_ptr<QProcess>> mStarted;
};

} // namespace duofolio::e2e
