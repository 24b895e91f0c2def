// SPDX-License-Identifier: MIT
#pragma once

#include "base/Types.h"

#include <QByteArray>
#include <QString>

namespace duofolio {

// Opens a file in the program the desktop associates with its type. Failures are silent.
class ShellService {
public:
    virtual ~ShellService() = default;
    virtual void openFile(const QString& path) = 0;
};

// Makes a picture file the desktop wallpaper. Failures are silent.
class WallpaperService {
public:
    virtual ~WallpaperService() = default;
    virtual void setWallpaper(const QString& path) = 0;
};

// Starts programs with argument lists (never a shell) and waits for them.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // The program's standard output; empty when it could not start or did not finish.
    virtual QByteArray run(const ProgramCall& call) = 0;
    virtual bool hasProgram(const QString& program) = 0;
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

// The registry of the desktop hand-off services, alongside Services. A service that is not
// registered is "not offered" and the getter returns nullptr. The registry owns nothing.
class DesktopServices {
public:
    static ShellService* shell() { return sShell; }
    static WallpaperService* wallpaper() { return sWallpaper; }
    static void setShell(ShellService* s) { sShell = s; }
    static void setWallpaper(WallpaperService* s) { sWallpaper = s; }

    // Registers the desktop implementations (QDesktopServices, the desktop's wallpaper tool).
    static void installDefaults();

private:
    static inline ShellService* sShell = nullptr;
    static inline WallpaperService* sWallpaper = nullptr;
};

} // namespace duofolio
