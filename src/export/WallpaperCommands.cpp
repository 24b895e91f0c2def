// SPDX-License-Identifier: MIT
#include "export/WallpaperCommands.h"

#include <QUrl>

namespace duofolio {

namespace {

struct DesktopName {
    const char* name;
    Desktop desktop;
};

// Names as desktops announce themselves, lower case. Unity, Budgie and Pantheon keep their
// background in GNOME's settings.
constexpr DesktopName kNames[] = {
    { "gnome", Desktop::Gnome },
    { "ubuntu", Desktop::Gnome },
    { "unity", Desktop::Gnome },
    { "budgie", Desktop::Gnome },
    { "pantheon", Desktop::Gnome },
    { "x-cinnamon", Desktop::Cinnamon },
    { "cinnamon", Desktop::Cinnamon },
    { "mate", Desktop::Mate },
    { "xfce", Desktop::Xfce },
    { "kde", Desktop::Kde },
    { "plasma", Desktop::Kde },
    { "lxqt", Desktop::Lxqt },
};

Desktop byName(const QString& name, bool prefix)
{
    const QString lower = name.trimmed().toLower();
    for (const DesktopName& entry : kNames) {
        const QLatin1String known(entry.name);
        if (lower == known || (prefix && lower.startsWith(known)))
            return entry.desktop;
    }
    return Desktop::Other;
}

// A GVariant text literal of a string, so that gsettings takes the value as the text it is,
// whatever characters the path holds.
QString gvariantString(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

ProgramCall gsettingsSet(const QString& schema, const QString& key, const QString& value)
{
    return { QStringLiteral("gsettings"), { QStringLiteral("set"), schema, key, gvariantString(value) } };
}

} // namespace

Desktop detectDesktop(const QString& xdgCurrentDesktop, const QString& desktopSession)
{
    for (const QString& part : xdgCurrentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const Desktop desktop = byName(part, false);
        if (desktop != Desktop::Other)
            return desktop;
    }
    // DESKTOP_SESSION is a session name ("plasmawayland", "gnome-xorg", "xubuntu") or a path.
    const QString session = desktopSession.section(QLatin1Char('/'), -1);
    if (session.toLower() == QLatin1String("xubuntu"))
        return Desktop::Xfce;
    return byName(session, true);
}

ProgramCall xfcePropertyListCall()
{
    return { QStringLiteral("xfconf-query"),
        { QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l") } };
}

QStringList xfceLastImageProperties(const QByteArray& listing)
{
    QStringList properties;
    for (const QByteArray& line : listing.split('\n')) {
        const QString property = QString::fromUtf8(line.trimmed());
        if (property.startsWith(QLatin1Char('/')) && property.endsWith(QLatin1String("/last-image")))
            properties << property;
    }
    return properties;
}

QList<ProgramCall> wallpaperCalls(Desktop desktop, const QString& path, const QStringList& xfceProperties,
    const std::function<bool(const QString&)>& hasProgram)
{
    const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    switch (desktop) {
    case Desktop::Gnome:
        return { gsettingsSet(
                     QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"), uri),
            gsettingsSet(
                QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri-dark"), uri) };
    case Desktop::Cinnamon:
        return { gsettingsSet(
            QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"), uri) };
    case Desktop::Mate:
        return { gsettingsSet(
            QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"), path) };
    case Desktop::Xfce: {
        QList<ProgramCall> calls;
        for (const QString& property : xfceProperties)
            calls.append({ QStringLiteral("xfconf-query"),
                { QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"), property,
                    QStringLiteral("-s"), path } });
        return calls;
    }
    case Desktop::Kde:
        return { { QStringLiteral("plasma-apply-wallpaperimage"), { path } } };
    case Desktop::Lxqt:
        return { { QStringLiteral("pcmanfm-qt"), { QStringLiteral("--set-wallpaper"), path } } };
    case Desktop::Other:
        break;
    }
    if (hasProgram(QStringLiteral("feh")))
        return { { QStringLiteral("feh"), { QStringLiteral("--bg-fill"), path } } };
    if (hasProgram(QStringLiteral("xwallpaper")))
        return { { QStringLiteral("xwallpaper"), { QStringLiteral("--zoom"), path } } };
    return {};
}

} // namespace duofolio
