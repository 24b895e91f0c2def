// SPDX-License-Identifier: MIT
#include "platform/WindowRegistry.h"

#include "platform/InstanceGuard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QFile>
#include <QWidget>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using duofolio::WindowRegistry;

namespace {

const QString kTitle = QStringLiteral("Duofolio ※大きな画面や大量の画像を開くときは時間がかかります。");

// A main window that counts close requests and may refuse them, as a viewer's close path does.
class Window : public QWidget {
public:
    int closeEvents = 0;
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeEvents;
        event->setAccepted(!refuse);
    }
};

bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Each test gets its own runtime folder, so nothing meets a real viewer.
class WindowRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mSaved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(mDir.path()));
        mFolder = duofolio::InstanceGuard::userRuntimeFolder();
        ASSERT_FALSE(mFolder.isEmpty());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", mSaved); }

    duofolio::test::ScratchDir mDir;
    QString mFolder;
    QByteArray mSaved;
};

} // namespace

TEST_F(WindowRegistryTest, FindsTheWindowByItsTitleWithoutRegardToCase)
{
    Window window;
    WindowRegistry registry(&window);
    EXPECT_EQ(WindowRegistry::findWindow(kTitle), QString()) << "no title yet, nothing to find";

    window.setWindowTitle(kTitle); // registered from the title change
    const QString found = WindowRegistry::findWindow(kTitle);
    EXPECT_FALSE(found.isEmpty());
    EXPECT_TRUE(found.startsWith(mFolder + u'/'));
    EXPECT_EQ(WindowRegistry::findWindow(kTitle.toUpper()), found);
    EXPECT_EQ(WindowRegistry::findWindow(
                  QStringLiteral("duofolio ※大きな画面や大量の画像を開くときは時間がかかります。")),
        found);
    EXPECT_EQ(WindowRegistry::findWindow(kTitle + u'!'), QString());

    window.setWindowTitle(QStringLiteral("Another title"));
    EXPECT_EQ(WindowRegistry::findWindow(kTitle), QString()) << "the old title no longer leads here";
    EXPECT_FALSE(WindowRegistry::findWindow(QStringLiteral("another TITLE")).isEmpty());

    registry.unregister();
    EXPECT_EQ(WindowRegistry::findWindow(QStringLiteral("Another title")), QString());
    EXPECT_FALSE(QFile::exists(WindowRegistry::endpoint(QStringLiteral("Another title"))));
}

TEST_F(WindowRegistryTest, CloseRequestRunsTheWindowsOwnClosePathLater)
{
    Window window;
    window.setWindowTitle(kTitle);
    window.show();
    WindowRegistry registry(&window);

    window.refuse = true;
    ASSERT_TRUE(WindowRegistry::postClose(WindowRegistry::findWindow(kTitle)));
    EXPECT_EQ(window.closeEvents, 0) << "posting returns before the window handles it";
    ASSERT_TRUE(processEventsUntil([&] { return window.closeEvents == 1; }));
    EXPECT_TRUE(window.isVisible()) << "the window's close path may refuse";

    window.refuse = false;
    ASSERT_TRUE(WindowRegistry::postClose(WindowRegistry::findWindow(kTitle)));
    ASSERT_TRUE(processEventsUntil([&] { return window.closeEvents == 2; }));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowRegistryTest, FrontRequestActivatesTheWindow)
{
    Window window, other;
    window.setWindowTitle(kTitle);
    WindowRegistry registry(&window);
    window.show();
    other.show();
    other.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &other; }));

    ASSERT_TRUE(WindowRegistry::setForeground(WindowRegistry::findWindow(kTitle)));
    EXPECT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &window; }));
    EXPECT_EQ(window.closeEvents, 0);
}

// A take-over viewer registers the same title while the old one is still closing; the old
// one's end must not take the name away from the new one.
TEST_F(WindowRegistryTest, NewerRegistrationOutlivesTheOlderOne)
{
    Window oldWindow, newWindow;
    oldWindow.setWindowTitle(kTitle);
    newWindow.setWindowTitle(kTitle);
    auto oldRegistry = std::make_unique<WindowRegistry>(&oldWindow);
    WindowRegistry newRegistry(&newWindow);
    oldRegistry.reset();

    ASSERT_TRUE(WindowRegistry::postClose(WindowRegistry::findWindow(kTitle)));
    ASSERT_TRUE(processEventsUntil([&] { return newWindow.closeEvents == 1; }));
    EXPECT_EQ(oldWindow.closeEvents, 0);
}

TEST_F(WindowRegistryTest, StaleSocketIsNotAWindowAndIsReplaced)
{
    const QString path = WindowRegistry::endpoint(kTitle);
    ASSERT_FALSE(path.isEmpty());
    {
        // A socket file whose viewer has gone, as after a crash.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, QFile::encodeName(path).constData());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    EXPECT_EQ(WindowRegistry::findWindow(kTitle), QString());
    EXPECT_FALSE(WindowRegistry::postClose(path));

    Window window;
    window.setWindowTitle(kTitle);
    WindowRegistry registry(&window);
    EXPECT_EQ(WindowRegistry::findWindow(kTitle), path);
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Even when the socket is reachable (permissions opened by mistake), a process of another
// user is not answered.
TEST_F(WindowRegistryTest, IgnoresRequestsFromAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    Window window, other;
    window.setWindowTitle(kTitle);
    window.show();
    WindowRegistry registry(&window);
    const QString path = WindowRegistry::findWindow(kTitle);
    ASSERT_FALSE(path.isEmpty());
    other.show();
    other.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &other; }));
    ::chmod(QFile::encodeName(mDir.path()).constData(), 0777);
    ::chmod(QFile::encodeName(mFolder).constData(), 0777);
    ::chmod(QFile::encodeName(path).constData(), 0777);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(12345) != 0 || ::setuid(12345) != 0)
            ::_exit(2);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, QFile::encodeName(path).constData());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(3);
        ::send(fd, "close\n", 6, MSG_NOSIGNAL);
        ::close(fd);
        ::_exit(0);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user's process could not reach the socket";

    // Our own request afterwards is handled (the window comes to the front); the foreign one
    // before it never was.
    ASSERT_TRUE(WindowRegistry::setForeground(path));
    EXPECT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &window; }));
    EXPECT_EQ(window.closeEvents, 0);
    EXPECT_TRUE(window.isVisible());
}
