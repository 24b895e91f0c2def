// SPDX-License-Identifier: MIT
#include "setup/WorkPlaces.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace duofolio;
using duofolio::test::ScratchDir;

namespace {

struct Case {
    const char* name;
    const char* program;
    bool canWrite; // the answer for the program's folder
    WorkPlaces::Environment env;
    const char* settings;
    const char* temp;
    const char* gazo;
};

const WorkPlaces::Environment kHomeOnly { "/home/ann", "", "", "" };

const Case kCases[] = {
    { "a copy of its own", "/home/ann/apps/duofolio", true, kHomeOnly, "/home/ann/apps/duofolio.ini",
        "/home/ann/apps/temp", "/home/ann/apps/GAZO" },
    { "a folder the user cannot write", "/opt/duofolio/duofolio", false, kHomeOnly,
        "/home/ann/.config/duofolio/duofolio.ini", "/home/ann/.cache/duofolio/temp",
        "/home/ann/.local/share/duofolio/GAZO" },
    { "under /usr, even when root could write there", "/usr/lib/duofolio/duofolio", true,
        { "/root", "", "", "" }, "/root/.config/duofolio/duofolio.ini", "/root/.cache/duofolio/temp",
        "/root/.local/share/duofolio/GAZO" },
    { "/usr/local is under /usr", "/usr/local/bin/duofolio", true, kHomeOnly,
        "/home/ann/.config/duofolio/duofolio.ini", "/home/ann/.cache/duofolio/temp",
        "/home/ann/.local/share/duofolio/GAZO" },
    { "a folder whose name only begins like /usr", "/usrdata/duofolio", true, kHomeOnly,
        "/usrdata/duofolio.ini", "/usrdata/temp", "/usrdata/GAZO" },
    { "the XDG variables", "/usr/bin/duofolio", false,
        { "/home/ann", "/cfg/", "/var/cache/ann", "/data/x/.." }, "/cfg/duofolio/duofolio.ini",
        "/var/cache/ann/duofolio/temp", "/data/duofolio/GAZO" },
    { "relative XDG variables count as unset", "/usr/bin/duofolio", false,
        { "/home/ann", "cfg", "./cache", "~/data" }, "/home/ann/.config/duofolio/duofolio.ini",
        "/home/ann/.cache/duofolio/temp", "/home/ann/.local/share/duofolio/GAZO" },
    { "no home: the files stay beside the program", "/usr/bin/duofolio", false, { "", "/cfg", "", "" },
        "/usr/bin/duofolio.ini", "/usr/bin/temp", "/usr/bin/GAZO" },
};

mode_t modeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

TEST(WorkPlaces, BesideAWritableProgramOtherwiseInTheUsersFolders)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        const WorkPlaces places = WorkPlaces::decide(c.program, c.env, [&](const QString& folder) {
            asked << folder;
            return c.canWrite;
        });
        const QString folder = QFileInfo(c.program).path();
        EXPECT_EQ(places.settingsPath(c.program).toStdString(), c.settings);
        EXPECT_EQ(places.bookStorePath(c.program), QFileInfo(c.settings).dir().filePath("books.sqlite"));
        EXPECT_EQ(places.tempFolder(folder).toStdString(), c.temp);
        EXPECT_EQ(places.gazoFolder(folder).toStdString(), c.gazo);
        EXPECT_EQ(places.besideProgram(), QString(c.settings) == c.program + QStringLiteral(".ini"));
        for (const QString& a : asked)
            EXPECT_EQ(a, folder);
    }
    // Until start-up decides, everything lies beside the program.
    const WorkPlaces beside;
    EXPECT_TRUE(beside.besideProgram());
    EXPECT_EQ(beside.settingsPath("/opt/app/duofolio").toStdString(), "/opt/app/duofolio.ini");
    EXPECT_EQ(beside.tempFolder("/opt/app").toStdString(), "/opt/app/temp");
    EXPECT_EQ(beside.gazoFolder("/opt/app").toStdString(), "/opt/app/GAZO");
}

TEST(WorkPlaces, MakesTheUsersFoldersPrivateAndLeavesExistingOnesAlone)
{
    ScratchDir dir;
    QDir().mkpath(dir.file("home/.cache"));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("home/.cache")).constData(), 0755), 0);
    const WorkPlaces places = WorkPlaces::decide("/usr/bin/duofolio",
        { dir.file("home"), dir.file("xdg/config"), "", "" }, [](const QString&) { return false; });
    places.makeFolders();
    places.makeFolders(); // a second start finds them there

    const struct {
        const char* folder;
        mode_t mode;
    } rows[] = {
        { "xdg", 0700 }, // missing parents are made private too
        { "xdg/config", 0700 },
        { "xdg/config/duofolio", 0700 },
        { "home/.cache", 0755 }, // there before: left as it was
        { "home/.cache/duofolio", 0700 },
        { "home/.local", 0700 },
        { "home/.local/share/duofolio", 0700 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        EXPECT_TRUE(QFileInfo(dir.file(row.folder)).isDir());
        EXPECT_EQ(modeOf(dir.file(row.folder)), row.mode);
    }
    // The work folders themselves are made where they are used.
    EXPECT_FALSE(QFileInfo::exists(dir.file("home/.cache/duofolio/temp")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("home/.local/share/duofolio/GAZO")));

    // Beside the program there is nothing to make.
    const WorkPlaces beside = WorkPlaces::decide(
        dir.file("app/duofolio"), { dir.file("home2") }, [](const QString&) { return true; });
    beside.makeFolders();
    EXPECT_FALSE(QFileInfo::exists(dir.file("home2")));
}

TEST(WorkPlaces, AFolderCanBeWrittenOnlyWhenItIsAFolderThere)
{
    ScratchDir dir;
    test::writeBytes(dir.file("file"), "x");
    EXPECT_TRUE(WorkPlaces::canWriteFolder(dir.path()));
    EXPECT_FALSE(WorkPlaces::canWriteFolder(dir.file("missing")));
    EXPECT_FALSE(WorkPlaces::canWriteFolder(dir.file("file")));
    EXPECT_FALSE(WorkPlaces::canWriteFolder(QString()));
}
