// SPDX-License-Identifier: MIT
// The desktop implementations of the shell-open and wallpaper services.
#include "platform/DesktopServices.h"

#include "export/WallpaperCommands.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace duofolio {

namespace {

class DesktopShellService : public ShellService {
public:
    // xdg-open underneath on Linux; what it returns is not looked at.
    void openFile(const QString& path) override { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

class ProcessRunner : public CommandRunner {
public:
    QByteArray run(const ProgramCall& call) override
    {
        QProcess process;
        process.setProgram(call.program);
        process.setArguments(call.arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start();
        if (!process.waitForStarted(kWaitMs))
            return {};
        if (!process.waitForFinished(kWaitMs)) {
            process.kill();
            process.waitForFinished(kWaitMs);
            return {};
        }
        return process.readAllStandardOutput();
    }
    bool hasProgram(const QString& program) override
    {
        return !QStandardPaths::findExecutable(program).isEmpty();
    }

private:
    static constexpr int kWaitMs = 10000;
};

} // namespace

DesktopWallpaperService::DesktopWallpaperService(CommandRunner& runner)
    : mRunner(runner)
{
}

DesktopWallpaperService::DesktopWallpaperService(
    CommandRunner& runner, QString xdgCurrentDesktop, QString desktopSession)
    : mRunner(runner)
    , mFromEnvironment(false)
    , mXdgCurrentDesktop(std::move(xdgCurrentDesktop))
    , mDesktopSession(std::move(desktopSession))
{
}

void DesktopWallpaperService::setWallpaper(const QString& path)
{
    const Desktop desktop = mFromEnvironment
        ? detectDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), qEnvironmentVariable("DESKTOP_SESSION"))
        : detectDesktop(mXdgCurrentDesktop, mDesktopSession);
    QStringList xfceProperties;
    if (desktop == Desktop::Xfce)
        xfceProperties = xfceLastImageProperties(mRunner.run(xfcePropertyListCall()));
    const auto calls = wallpaperCalls(desktop, QFileInfo(path).absoluteFilePath(), xfceProperties,
        [this](const QString& program) { return mRunner.hasProgram(program); });
    for (const ProgramCall& call : calls)
        mRunner.run(call);
}

void DesktopServices::installDefaults()
{
    static DesktopShellService shellService;
    static ProcessRunner runner;
    static DesktopWallpaperService wallpaperService(runner);
    setShell(&shellService);
    setWallpaper(&wallpaperService);
}

} // namespace duofolio
