// SPDX-License-Identifier: MIT
#include "E2eHarness.h"

#include "app/AppEntry.h"
#include "platform/WindowRegistry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>

namespace duofolio::e2e {

namespace {

// The X server shared by every test of the executable; ended by the test environment.
class XServer {
public:
    static XServer& instance()
    {
        static XServer server;
        return server;
    }

    QString display()
    {
        if (!mStarted)
            start();
        return mDisplay;
    }

    void stop()
    {
        if (mProcess.state() != QProcess::NotRunning) {
            mProcess.terminate();
            if (!mProcess.waitForFinished(3000))
                mProcess.kill();
            mProcess.waitForFinished(1000);
        }
        mDisplay.clear();
    }

private:
    void start()
    {
        mStarted = true;
        // -displayfd 1: Xvfb picks a free display and writes its number to standard output.
        // -noreset: without it the server resets whenever its last client leaves, and a viewer
        // started during that reset cannot connect.
        mProcess.setStandardErrorFile(QProcess::nullDevice());
        mProcess.start(QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-noreset") });
        if (!mProcess.waitForStarted(5000)) {
            ADD_FAILURE() << "cannot start Xvfb (package xvfb)";
            return;
        }
        QByteArray output;
        QDeadlineTimer deadline(15000);
        while (!output.contains('\n') && !deadline.hasExpired() && mProcess.state() == QProcess::Running) {
            mProcess.waitForReadyRead(200);
            output += mProcess.readAllStandardOutput();
        }
        bool ok = false;
        const int number = output.trimmed().toInt(&ok);
        if (!ok) {
            ADD_FAILURE() << "Xvfb did not report its display";
            stop();
            return;
        }
        mDisplay = QStringLiteral(":%1").arg(number);
    }

    QProcess mProcess;
    QString mDisplay;
    bool mStarted = false;
};

class XServerEnvironment : public ::testing::Environment {
public:
    void TearDown() override { XServer::instance().stop(); }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new XServerEnvironment);

const QPoint kNowhere(-1, -1);

// The X= and Y= lines of an xdotool --shell output; kNowhere when they are missing.
QPoint shellPoint(const QString& output)
{
    const QRegularExpressionMatch x
        = QRegularExpression(QStringLiteral("^X=(-?\\d+)$"), QRegularExpression::MultilineOption)
              .match(output);
    const QRegularExpressionMatch y
        = QRegularExpression(QStringLiteral("^Y=(-?\\d+)$"), QRegularExpression::MultilineOption)
              .match(output);
    if (!x.hasMatch() || !y.hasMatch())
        return kNowhere;
    return QPoint(x.captured(1).toInt(), y.captured(1).toInt());
}

QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display());
    return env;
}

} // namespace

QString display()
{
    return XServer::instance().display();
}

QString runTool(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess tool;
    tool.setProcessEnvironment(toolEnvironment());
    tool.start(program, arguments);
    if (!tool.waitForFinished(timeoutMs) || tool.exitStatus() != QProcess::NormalExit
        || tool.exitCode() != 0) {
        tool.kill();
        tool.waitForFinished(1000);
        return QString();
    }
    // A tool that succeeds without printing anything still gives a non-null text.
    const QString output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    return output.isNull() ? QStringLiteral("") : output;
}

QStringList findWindows(const QString& titlePattern, qint64 pid)
{
    QStringList arguments { QStringLiteral("search"), QStringLiteral("--onlyvisible") };
    if (pid > 0)
        arguments << QStringLiteral("--pid") << QString::number(pid);
    arguments << QStringLiteral("--name") << titlePattern;
    // xdotool exits with 1 when nothing matches.
    return runTool(QStringLiteral("xdotool"), arguments).split(u'\n', Qt::SkipEmptyParts);
}

QString focusedWindow()
{
    return runTool(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus"), QStringLiteral("-f") });
}

void takeFocusFrom(const QString& window)
{
    const QString info = runTool(QStringLiteral("xwininfo"), { QStringLiteral("-root") });
    const QRegularExpressionMatch id
        = QRegularExpression(QStringLiteral("Window id: (0x[0-9a-f]+)")).match(info);
    if (id.hasMatch()) {
        runTool(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), id.captured(1) });
        EXPECT_TRUE(waitUntil([&] { return focusedWindow() != window; })) << "the window kept the focus";
    }
    EXPECT_TRUE(movePointer(window, QPoint(5, 5)));
    EXPECT_TRUE(movePointer(QString(), QPoint(1279, 1023)));
}

QPoint pointerPosition()
{
    return shellPoint(runTool(
        QStringLiteral("xdotool"), { QStringLiteral("getmouselocation"), QStringLiteral("--shell") }));
}

bool movePointer(const QString& window, QPoint at)
{
    QPoint target = at;
    if (!window.isEmpty()) {
        const QPoint origin = shellPoint(runTool(QStringLiteral("xdotool"),
            { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window }));
        if (origin == kNowhere)
            return false;
        target += origin;
    }
    runTool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(target.x()), QString::number(target.y()) });
    return waitUntil([&] { return pointerPosition() == target; }, 5000);
}

bool sendKeys(const QString& window, const QStringList& keys)
{
    if (runTool(
            QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), window })
            .isNull())
        return false;
    return !runTool(QStringLiteral("xdotool"),
        QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50") } + keys)
                .isNull();
}

QImage screenshot(const QString& window)
{
    QProcess import;
    import.setProcessEnvironment(toolEnvironment());
    import.start(QStringLiteral("import"),
        { QStringLiteral("-window"), window.isEmpty() ? QStringLiteral("root") : window,
            QStringLiteral("png:-") });
    if (!import.waitForFinished(20000) || import.exitCode() != 0)
        return QImage();
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

QString e2eOutputDir()
{
    const QString configured = qEnvironmentVariable("DUOFOLIO_E2E_OUTPUT");
    const QString dir
        = configured.isEmpty() ? QDir::current().filePath(QStringLiteral("e2e-output")) : configured;
    QDir().mkpath(dir);
    return dir;
}

QString saveScreenshot(const QImage& image, const QString& name)
{
    const QString path = QDir(e2eOutputDir()).filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

bool finish(QProcess& process, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    return process.waitForFinished(timeoutMs);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

namespace {

// The window named by the root window's _NET_SUPPORTING_WM_CHECK, or an empty string.
QString supportingWmCheck()
{
    const QRegularExpressionMatch id
        = QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)"))
              .match(runTool(QStringLiteral("xprop"),
                  { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") }));
    return id.hasMatch() ? id.captured(1) : QString();
}

// text as one word of a command line that openbox splits as a shell would.
QString shellQuoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

} // namespace

WindowManager::WindowManager()
    : mStartedMark(QDir::temp().filePath(QStringLiteral("openbox-XXXXXX")))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display());
    mProcess.setProcessEnvironment(env);
    mProcess.setStandardOutputFile(QProcess::nullDevice());
    mProcess.setStandardErrorFile(QProcess::nullDevice());
    // openbox runs the --startup command once its start-up is over and it takes map requests.
    // Its name on the root window (_NET_SUPPORTING_WM_CHECK) tells nothing: openbox sets it
    // early in its start-up, and leaves it behind when it ends.
    const QString started = mStartedMark.filePath(QStringLiteral("started"));
    mProcess.start(QStringLiteral("openbox"),
        { QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
            QStringLiteral("touch ") + shellQuoted(started) });
    if (!mProcess.waitForStarted(5000)) {
        ADD_FAILURE() << "cannot start openbox (package openbox)";
        return;
    }
    mRunning
        = waitUntil(
              [&] { return QFileInfo::exists(started) || mProcess.state() == QProcess::NotRunning; }, 30000)
        && QFileInfo::exists(started) && mProcess.state() == QProcess::Running;
    EXPECT_TRUE(mRunning) << "openbox did not take the screen";
    mCheckWindow = supportingWmCheck();
}

WindowManager::~WindowManager()
{
    if (mProcess.state() == QProcess::NotRunning)
        return;
    mProcess.terminate();
    if (!mProcess.waitForFinished(5000))
        mProcess.kill();
    mProcess.waitForFinished(1000);
    // Gone, and its hold on the screen with it, once the X server has destroyed its window
    // (the name it leaves on the root window stays).
    if (!mCheckWindow.isEmpty())
        EXPECT_TRUE(waitUntil([&] {
            return runTool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), mCheckWindow }).isNull();
        })) << "openbox's window stayed on the screen";
}

QRect frameGeometry(const QString& window)
{
    const QString info = runTool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), window });
    const QString extents = runTool(
        QStringLiteral("xprop"), { QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS") });
    const QRegularExpressionMatch sides
        = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    auto number = [&](const char* label) {
        return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"))
            .match(info)
            .captured(1)
            .toInt();
    };
    if (info.isEmpty() || !sides.hasMatch())
        return {};
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    const int left = sides.captured(1).toInt(), right = sides.captured(2).toInt();
    const int top = sides.captured(3).toInt(), bottom = sides.captured(4).toInt();
    return QRect(number("Absolute upper-left X") - left, number("Absolute upper-left Y") - top,
        number("Width") + left + right, number("Height") + top + bottom);
}

ViewerSandbox::ViewerSandbox()
    : mFolder(QDir::current().filePath(QStringLiteral("sandbox-XXXXXX")))
    , mRuntime(QDir::temp().filePath(QStringLiteral("rt-XXXXXX")))
{
    EXPECT_TRUE(mFolder.isValid() && mRuntime.isValid()) << "cannot make the sandbox folders";
    const QString built = qEnvironmentVariable("DUOFOLIO_BINARY");
    EXPECT_FALSE(built.isEmpty()) << "DUOFOLIO_BINARY is not set";
    QDir().mkpath(guardFolder());
    QFile::setPermissions(
        guardFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    mExecutable = mFolder.filePath(QStringLiteral("duofolio"));
    // A hard link costs nothing; the settings file follows the path it is started by.
    // The unpacking helper goes beside it, where the viewer looks for it.
    const QString helper = QFileInfo(built).path() + QStringLiteral("/duofolio-unpack");
    const QString helperCopy = mFolder.filePath(QStringLiteral("duofolio-unpack"));
    for (const auto& [from, to] : { std::pair { built, mExecutable }, std::pair { helper, helperCopy } })
        if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            EXPECT_TRUE(QFile::copy(from, to)) << "cannot copy " << from.toStdString();
    QFile::setPermissions(
        mRuntime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

ViewerSandbox::~ViewerSandbox()
{
    for (const auto& process : mStarted) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
}

QProcessEnvironment ViewerSandbox::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("0"));
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    // Leaks are the unit and GUI tests' business; an end-to-end test looks at what the user sees.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    if (!asan.contains(QStringLiteral("detect_leaks")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            asan.isEmpty() ? QStringLiteral("detect_leaks=0") : asan + QStringLiteral(":detect_leaks=0"));
    return env;
}

std::shared_ptr<QProcess> ViewerSandbox::start(const QStringList& arguments)
{
    auto process = std::make_shared<QProcess>();
    process->setProcessEnvironment(environment());
    process->setWorkingDirectory(folder());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(mExecutable, arguments);
    EXPECT_TRUE(process->waitForStarted(10000)) << "cannot start " << mExecutable.toStdString();
    mStarted.push_back(process);
    return process;
}

QString ViewerSandbox::waitForWindow(const QProcess& viewer, int timeoutMs) const
{
    QString window;
    waitUntil(
        [&] {
            const QStringList found = findWindows(QStringLiteral("^Duofolio "), viewer.processId());
            if (!found.isEmpty())
                window = found.first();
            return !window.isEmpty() || viewer.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return window;
}

bool ViewerSandbox::closeViewer() const
{
    const QString window = WindowRegistry::findWindow(kMainWindowTitle, guardFolder());
    return !window.isEmpty() && WindowRegistry::postClose(window);
}

} // namespace duofolio::e2e
