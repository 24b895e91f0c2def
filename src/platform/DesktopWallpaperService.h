// SPDX-License-Identifier: MIT
#pragma once

#include "base/Types.h"
#include "platform/Services.h"

#include <QByteArray>
#include <QString>

namespace duofolio {

// Starts programs with argument lists (never a shell) and waits for them.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // The program's standard output; empty when it could not start or did not finish.
    virtual QByteArray run(const ProgramCall& call) = 0;
    virtual bool hasProgram(const QString& program) = 0;
};

// Runs real programs through QProcess, each bounded by a wait of ten seconds.
class ProcessRunner : public CommandRunner {
public:
    QByteArray run(const ProgramCall& call) override;
    bool hasProgram(const QString& program) override;
};

// The wallpaper through the running desktop's own tool, chosen from the desktop's name.
class DesktopWallpaperService : public WallpaperService {
public:
    // Reads XDG_CURRENT_DESKTOP and DESKTOP_SESSION when the wallpaper is set.
    explicit DesktopWallpaperService(CommandRunner& runner);
    DesktopWallpaperService(CommandRunner& runner, QString xdgCurrentDesktop, QString desktopSession);
    void setWallpaper(const QString& path) override;

private:
    CommandRunner& mRunner;
    bool mFromEnvironment = true;
    QString mXdgCurrentDesktop;
    QString mDesktopSession;
};

} // namespace duofolio
