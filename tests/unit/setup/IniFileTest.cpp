// SPDX-License-Identifier: MIT
#include "setup/IniFile.h"

#include "base/Error.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <gtest/gtest.h>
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
