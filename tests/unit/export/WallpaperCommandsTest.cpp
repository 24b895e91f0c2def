// SPDX-License-Identifier: MIT
#include "export/WallpaperCommands.h"

#include "platform/DesktopWallpaperService.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

using namespace duofolio;

namespace {

std::string describe(const QList<ProgramCall>& calls)
{
    std::string text;
    for (const ProgramCall& call : calls)
        text += (call.program + ' ' + call.arguments.join(' ')).toStdString() + "\n";
    return text;
}

const QString kPath = QStringLiteral("/opt/duo folio/GAZO/壁紙用画像ファイル.bmp");
const QString kUri = QStringLiteral(
    "'file:///opt/duo%20folio/GAZO/"
    "%E5%A3%81%E7%B4%99%E7%94%A8%E7%94%BB%E5%83%8F%E3%83%95%E3%82%A1%E3%82%A4%E3%83%AB.bmp'");

ProgramCall gsettings(const char* schema, const char* key, const QString& value)
{
    return { "gsettings", { "set", schema, key, value } };
}

} // namespace

TEST(WallpaperCommands, DesktopFromTheEnvironment)
{
    struct Row {
        const char* xdg;
        const char* session;
        Desktop desktop;
    } rows[] = {
        { "GNOME", "", Desktop::Gnome },
        { "ubuntu:GNOME", "ubuntu", Desktop::Gnome },
        { "Budgie:GNOME", "", Desktop::Gnome },
        { "X-Cinnamon", "cinnamon", Desktop::Cinnamon },
        { "MATE", "", Desktop::Mate },
        { "XFCE", "", Desktop::Xfce },
        { "KDE", "plasma", Desktop::Kde },
        { "LXQt", "", Desktop::Lxqt },
        { "", "plasmawayland", Desktop::Kde },
        { "", "/usr/share/xsessions/plasma", Desktop::Kde },
        { "", "gnome-xorg", Desktop::Gnome },
        { "", "xubuntu", Desktop::Xfce },
        { "", "mate", Desktop::Mate },
        { "i3", "xfce", Desktop::Xfce },
        { "i3", "i3", Desktop::Other },
        { "", "", Desktop::Other },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.xdg) + " / " + row.session);
        EXPECT_EQ(detectDesktop(row.xdg, row.session), row.desktop);
    }
}

TEST(WallpaperCommands, EachDesktopGetsItsOwnToolWithTheFullPath)
{
    const QByteArray listing = "/backdrop/screen0/monitorHDMI-1/workspace0/color-style\n"
                               "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
                               "/backdrop/screen0/monitoreDP-1/workspace1/last-image\n"
                               "/last-image-not\n";
    struct Row {
        const char* xdg;
        QStringList installed;
        QList<ProgramCall> calls;
    } rows[] = {
        { "GNOME", {},
            { gsettings("org.gnome.desktop.background", "picture-uri", kUri),
                gsettings("org.gnome.desktop.background", "picture-uri-dark", kUri) } },
        { "X-Cinnamon", {}, { gsettings("org.cinnamon.desktop.background", "picture-uri", kUri) } },
        { "MATE", {}, { gsettings("org.mate.background", "picture-filename", "'" + kPath + "'") } },
        { "XFCE", {},
            { xfcePropertyListCall(),
                { "xfconf-query",
                    { "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorHDMI-1/workspace0/last-image",
                        "-s", kPath } },
                { "xfconf-query",
                    { "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitoreDP-1/workspace1/last-image",
                        "-s", kPath } } } },
        { "KDE", {}, { { "plasma-apply-wallpaperimage", { kPath } } } },
        { "LXQt", {}, { { "pcmanfm-qt", { "--set-wallpaper", kPath } } } },
        { "i3", { "feh", "xwallpaper" }, { { "feh", { "--bg-fill", kPath } } } },
        { "i3", { "xwallpaper" }, { { "xwallpaper", { "--zoom", kPath } } } },
        { "i3", {}, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.xdg) + " " + row.installed.join(',').toStdString());
        test::FakeCommandRunner runner;
        runner.outputs = { { xfcePropertyListCall(), listing } };
        runner.installed = row.installed;
        DesktopWallpaperService service(runner, QString::fromUtf8(row.xdg), QString());
        service.setWallpaper(kPath);
        EXPECT_EQ(runner.calls, row.calls) << describe(runner.calls);
    }
}

TEST(WallpaperCommands, PathCharactersCannotChangeTheSetting)
{
    // gsettings parses its value: quotes and backslashes are escaped into one string literal.
    const QString path = QStringLiteral("/tmp/it's\\odd/a.bmp");
    const auto calls = wallpaperCalls(Desktop::Mate, path, {}, [](const QString&) { return false; });
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].arguments.last(), QStringLiteral("'/tmp/it\\'s\\\\odd/a.bmp'"));
    const auto gnome = wallpaperCalls(Desktop::Gnome, path, {}, [](const QString&) { return false; });
    EXPECT_EQ(gnome[0].arguments.last(), QStringLiteral("'file:///tmp/it\\'s%5Codd/a.bmp'"));
}
