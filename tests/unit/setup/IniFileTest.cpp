// SPDX-License-Identifier: MIT
#include "setup/IniFile.h"

#include "base/Error.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace duofolio;
using duofolio::test::ScratchDir;
using duofolio::test::writeBytes;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct ReadCase {
    const char* name;
    const char* content; // nullptr: no file at all
    const char* section;
    const char* key;
    int defaultValue;
    int expected;
};

const ReadCase kIntegerCases[] = {
    { "missing file", nullptr, "form", "width", 800, 800 },
    { "missing key", "[form]\ntop=5\n", "form", "width", 800, 800 },
    { "missing section", "[other]\nwidth=5\n", "form", "width", 800, 800 },
    { "decimal", "[form]\nwidth=640\n", "form", "width", 800, 640 },
    { "not an integer", "[form]\nwidth=abc\n", "form", "width", 800, 800 },
    { "digits then text", "[form]\nwidth=12px\n", "form", "width", 800, 800 },
    { "empty value", "[form]\nwidth=\n", "form", "width", 800, 800 },
    { "hexadecimal", "[form]\nwidth=0x1F\n", "form", "width", 800, 31 },
    { "negative", "[form]\nleft=-1200\n", "form", "left", 10, -1200 },
    { "too large", "[form]\nwidth=99999999999\n", "form", "width", 800, 800 },
    { "section and key in another case", "[FORM]\nWiDtH=640\n", "form", "width", 800, 640 },
    { "spaces around name and value", "[ form ]\n  width =  640  \n", "form", "width", 800, 640 },
    { "commented-out key", "[form]\n;width=640\n", "form", "width", 800, 800 },
    { "key of a later section", "[form]\ntop=1\n[other]\nwidth=5\n", "form", "width", 800, 800 },
    { "first of two equal keys", "[form]\nwidth=1\nwidth=2\n", "form", "width", 800, 1 },
    { "CRLF line ends", "[form]\r\nwidth=640\r\n", "form", "width", 800, 640 },
    { "byte-order mark", "\xEF\xBB\xBF[form]\nwidth=640\n", "form", "width", 800, 640 },
    { "section named like its key", "[filOrZip]\nfilOrZip=2\n", "filOrZip", "filOrZip", 0, 2 },
};

} // namespace

TEST(IniFile, ReadsIntegersWithDefaults)
{
    for (const ReadCase& c : kIntegerCases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const QString path = dir.file("duofolio.ini");
        if (c.content)
            writeBytes(path, c.content);
        IniFile ini(path);
        EXPECT_EQ(ini.readInteger(c.section, c.key, c.defaultValue), c.expected);
    }
}

TEST(IniFile, ReadsTextCutTo2047CharactersInUtf8)
{
    ScratchDir dir;
    const QString path = dir.file("duofolio.ini");
    const QString longText(3000, QChar(u'本'));
    writeBytes(
        path, ("[filOrZip]\nFZFilMei=" + longText + "\nshort=/写真/第1巻.zip\n[x]\nempty=\n").toUtf8());
    IniFile ini(path);
    const QString value = ini.readString("filOrZip", "FZFilMei");
    EXPECT_EQ(value.size(), IniFile::kMaxTextLength);
    EXPECT_EQ(value, longText.left(2047));
    EXPECT_EQ(ini.readString("FILORZIP", "SHORT").toStdString(), "/写真/第1巻.zip");
    EXPECT_EQ(ini.readString("x", "empty", "dflt").toStdString(), "");
    EXPECT_EQ(ini.readString("x", "gone", "dflt").toStdString(), "dflt");
}

TEST(IniFile, WritingANewFileGivesSectionsAndKeysInWriteOrder)
{
    ScratchDir dir;
    const QString path = dir.file("duofolio.ini");
    IniFile ini(path);
    ini.writeInteger("form", "top", 120);
    ini.writeInteger("form", "left", 200);
    ini.writeInteger("form", "height", 500);
    ini.writeInteger("form", "width", 800);
    ini.writeInteger("filOrZip", "filOrZip", 1);
    ini.writeString("filOrZip", "FZFilMei", "D:\\books\\vol1.zip");
    EXPECT_EQ(readAll(path).toStdString(),
        "[form]\ntop=120\nleft=200\nheight=500\nwidth=800\n[filOrZip]\nfilOrZip=1\n"
        "FZFilMei=D:\\books\\vol1.zip\n");

    IniFile again(path);
    EXPECT_EQ(again.readInteger("form", "top", 10), 120);
    EXPECT_EQ(again.readString("filOrZip", "FZFilMei").toStdString(), "D:\\books\\vol1.zip");
}

TEST(IniFile, WritingKeepsOtherLinesInTheirOrder)
{
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        { "replaced in place, other case of names kept apart from the value",
            "; my settings\n[FORM]\nTOP=1\n; keep me\nwidth=5\n\n[other]\nx=y\n",
            "; my settings\n[FORM]\ntop=120\n; keep me\nwidth=5\n\n[other]\nx=y\n" },
        { "new key at the end of its section, before the blank line", "[form]\nwidth=5\n\n[other]\nx=y\n",
            "[form]\nwidth=5\ntop=120\n\n[other]\nx=y\n" },
        { "new section after the others", "[other]\nx=y\n", "[other]\nx=y\n[form]\ntop=120\n" },
        { "CRLF line ends kept", "[form]\r\ntop=1\r\n[other]\r\nx=y\r\n",
            "[form]\r\ntop=120\r\n[other]\r\nx=y\r\n" },
        { "last line without a line end", "[form]\ntop=1", "[form]\ntop=120\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const QString path = dir.file("duofolio.ini");
        writeBytes(path, c.before);
        IniFile ini(path);
        ini.writeInteger("form", "top", 120);
        EXPECT_EQ(readAll(path).toStdString(), c.after);
    }
}

TEST(IniFile, AFailedWriteThrowsWithFileAndCauseAndLeavesTheFileAlone)
{
    ScratchDir dir;
    // The settings path is taken by a folder: nothing can be written, whoever runs the test.
    const QString blocked = dir.file("taken.ini");
    ASSERT_TRUE(QDir().mkpath(blocked));
    IniFile onFolder(blocked);
    try {
        onFolder.writeInteger("form", "top", 1);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(blocked)) << e.what();
        EXPECT_GT(e.message().size(), blocked.size() + 20) << "no cause given: " << e.what();
    }

    // A value with a line break would add lines of its own to the file.
    const QString path = dir.file("duofolio.ini");
    writeBytes(path, "[filOrZip]\nFZFilMei=/old\n");
    IniFile ini(path);
    EXPECT_THROW(ini.writeString("filOrZip", "FZFilMei", "/a\n[form]\nwidth=1"), Error);
    EXPECT_EQ(readAll(path).toStdString(), "[filOrZip]\nFZFilMei=/old\n");

    // A disk that fills up takes the first bytes of the new text and refuses the rest: the
    // write fails, rather than a cut-off file taking the old one's place.
    try {
        test::FileSizeLimit full(20);
        ini.writeString("filOrZip", "FZFilMei", "/a/longer/path/than/the/disk/takes");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
        EXPECT_GT(e.message().size(), path.size() + 20) << "no cause given: " << e.what();
    }
    EXPECT_EQ(readAll(path).toStdString(), "[filOrZip]\nFZFilMei=/old\n");

    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    const QString roDir = dir.file("ro");
    writeBytes(roDir + "/duofolio.ini", "[form]\ntop=1\n");
    QFile::setPermissions(roDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    IniFile readOnly(roDir + "/duofolio.ini");
    EXPECT_THROW(readOnly.writeInteger("form", "top", 2), Error);
    QFile::setPermissions(roDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readAll(roDir + "/duofolio.ini").toStdString(), "[form]\ntop=1\n");
}

TEST(IniFile, AnEditReachesTheFileOnlyAtItsCommitWithEveryKey)
{
    ScratchDir dir;
    const QString path = dir.file("duofolio.ini");
    const QByteArray old = "; mine\n[form]\ntop=1\nwidth=5\n[other]\nx=y\n";
    writeBytes(path, old);
    IniFile ini(path);
    ini.beginEdit();
    ini.writeInteger("form", "top", 120);
    ini.writeInteger("form", "left", 200);
    ini.writeInteger("form", "height", 500);
    ini.writeInteger("form", "width", 800);
    ini.writeInteger("filOrZip", "filOrZip", 1);
    ini.writeString("filOrZip", "FZFilMei", "/books/第1巻.zip");
    EXPECT_EQ(readAll(path).toStdString(), old.toStdString()) << "written before the commit";
    EXPECT_EQ(ini.readInteger("form", "top", 10), 120); // the edit reads back its own keys
    ini.commit();
    EXPECT_EQ(readAll(path).toStdString(),
        "; mine\n[form]\ntop=120\nwidth=800\nleft=200\nheight=500\n[other]\nx=y\n[filOrZip]\nfilOrZip=1\n"
        "FZFilMei=/books/第1巻.zip\n");

    // After the commit a write goes to the file at once, as before the edit.
    ini.writeInteger("form", "top", 7);
    EXPECT_TRUE(readAll(path).startsWith("; mine\n[form]\ntop=7\n"));

    // An edit of a file that does not exist yet creates it at the commit.
    IniFile fresh(dir.file("fresh.ini"));
    fresh.beginEdit();
    fresh.writeInteger("form", "top", 3);
    EXPECT_FALSE(QFile::exists(dir.file("fresh.ini")));
    fresh.commit();
    EXPECT_EQ(readAll(dir.file("fresh.ini")).toStdString(), "[form]\ntop=3\n");
}

TEST(IniFile, AnEditThatFailsOnTheWayLeavesTheOldFileWhole)
{
    const QByteArray old = "[form]\ntop=70\nleft=60\nheight=320\nwidth=760\n[filOrZip]\nfilOrZip=0\n"
                           "FZFilMei=/pics/p01.png\n";
    struct Case {
        const char* name;
        QString path; // the last key's value
        qint64 sizeLimit; // largest file the process may write; 0 for none
    };
    const Case cases[] = {
        // Placement and kind go in first; the path cannot be held by one line.
        { "a path with a line break is refused", "/new\nfolder", 0 },
        // Each key alone would still fit where the old file stood; the whole new file does not.
        { "the disk fills up", "/" + QString(200, 'x'), old.size() + 16 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const QString path = dir.file("duofolio.ini");
        writeBytes(path, old);
        IniFile ini(path);
        try {
            std::optional<test::FileSizeLimit> limit;
            if (c.sizeLimit > 0)
                limit.emplace(c.sizeLimit);
            ini.beginEdit();
            ini.writeInteger("form", "top", 150);
            ini.writeInteger("form", "left", 200);
            ini.writeInteger("form", "height", 400);
            ini.writeInteger("form", "width", 700);
            ini.writeInteger("filOrZip", "filOrZip", 2);
            ini.writeString("filOrZip", "FZFilMei", c.path);
            ini.commit();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.what();
        }
        EXPECT_EQ(readAll(path).toStdString(), old.toStdString());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "duofolio.ini" })
            << "a half-written copy was left behind";
    }
}
