// SPDX-License-Identifier: MIT
// The wallpaper through the desktop's own tool, and the runner that starts that tool.
#include "platform/DesktopWallpaperService.h"

#include "export/WallpaperCommands.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace duofolio {

namespace {

constexpr int kWaitMs = 10000;

} // namespace

QByteArray ProcessRunner::run(const ProgramCall& call)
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

bool ProcessRunner::hasProgram(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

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

} // namespace duofolio
