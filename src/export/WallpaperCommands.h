// SPDX-License-Identifier: MIT
#pragma once

#include "base/Types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace duofolio {

enum class Desktop { Gnome, Cinnamon, Mate, Xfce, Kde, Lxqt, Other };

// The running desktop, from XDG_CURRENT_DESKTOP (a ":"-separated list, first known name wins),
// or from DESKTOP_SESSION when that names none we know.
Desktop detectDesktop(const QString& xdgCurrentDesktop, const QString& desktopSession);

// The call that lists XFCE's desktop properties, and the "last-image" ones in its output.
ProgramCall xfcePropertyListCall();
QStringList xfceLastImageProperties(const QByteArray& listing);

// The calls that make the picture at the absolute path the wallpaper of the desktop.
// xfceProperties: the last-image properties found (XFCE only). hasProgram tells whether a
// program is installed; it decides the fallback tool for unknown desktops.
QList<ProgramCall> wallpaperCalls(Desktop desktop, const QString& path, const QStringList& xfceProperties,
    const std::function<bool(const QString&)>& hasProgram);

} // namespace duofolio
