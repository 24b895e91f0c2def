// SPDX-License-Identifier: MIT
#include "catalogue/EntryExtractor.h"

#include "base/Error.h"
#include "catalogue/TempCopy.h"
#include "catalogue/ZipReader.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

// Every file and folder below root, relative, sorted.
QStringList tree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next().mid(root.size() + 1));
    out.sort();
    return out;
}

} // namespace

TEST(EntryExtractor, CopiesOfHostileNamesStayInsideTheFolder)
{
    struct Case {
        const char* name;
        const char* lands; // relative to the temp folder
    };
    const Case cases[] = {
        { "../x.jpg", "x.jpg" },
        { "../../../etc/x.jpg", "etc/x.jpg" },
        { "/etc/y.jpg", "etc/y.jpg" },
        { "C:\\z.jpg", "z.jpg" },
        { "C:w.jpg", "w.jpg" },
        { "a\\..\\..\\b\\v.jpg", "a/b/v.jpg" },
        { "./dir/./u.jpg", "dir/u.jpg" },
        { "vol1//p001.jpg", "vol1/p001.jpg" },
        { "\\\\server\\share\\t.jpg", "server/share/t.jpg" },
    };
    ScratchDir dir;
    std::vector<RawEntry> entries;
    for (const Case& c : cases)
        entries.push_back({ c.name, QByteArray(c.name) });
    writeZip(dir.file("slip.zip"), entries);
    ZipReader reader;
    reader.open(dir.file("slip.zip"));
    const QString temp = dir.file("app/temp");
    for (int i = 0; i < reader.count(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString path = EntryExtractor::extract(reader, i, temp);
        EXPECT_EQ(path, temp + "/" + cases[i].lands);
        EXPECT_EQ(readBytes(path), QByteArray(cases[i].name));
    }
    EXPECT_FALSE(QFile::exists(dir.file("app/x.jpg")));
    EXPECT_FALSE(QFile::exists(dir.file("x.jpg")));
    // A name that is nothing but "..": no file name is left.
    writeZip(dir.file("dots.zip"), { { "..", "x" } });
    reader.open(dir.file("dots.zip"));
    EXPECT_THROW(EntryExtractor::extract(reader, 0, temp), Error);
}

TEST(EntryExtractor, ReplacesFilesButNeverWritesThroughLinks)
{
    ScratchDir dir;
    const QString temp = dir.file("temp");
    writeBytes(dir.file("temp/old.jpg"), "old contents");
    writeBytes(dir.file("outside/target.jpg"), "keep me");
    QDir().mkpath(dir.file("outside/sub"));
    ASSERT_EQ(symlink(QFile::encodeName(dir.file("outside/target.jpg")).constData(),
                  QFile::encodeName(temp + "/link.jpg").constData()),
        0);
    ASSERT_EQ(symlink(QFile::encodeName(dir.file("outside/sub")).constData(),
                  QFile::encodeName(temp + "/linkdir").constData()),
        0);
    writeZip(
        dir.file("r.zip"), { { "old.jpg", "new" }, { "link.jpg", "evil" }, { "linkdir/p.jpg", "evil" } });
    ZipReader reader;
    reader.open(dir.file("r.zip"));
    EXPECT_EQ(readBytes(EntryExtractor::extract(reader, 0, temp)), "new");
    const QString linkCopy = EntryExtractor::extract(reader, 1, temp);
    EXPECT_FALSE(QFileInfo(linkCopy).isSymLink());
    EXPECT_EQ(readBytes(linkCopy), "evil");
    EXPECT_EQ(readBytes(dir.file("outside/target.jpg")), "keep me");
    EXPECT_THROW(EntryExtractor::extract(reader, 2, temp), Error); // the folder on the way is a link
    EXPECT_FALSE(QFile::exists(dir.file("outside/sub/p.jpg")));
}

TEST(EntryExtractor, DamagedEntryLeavesNoPartialCopy)
{
    ScratchDir dir;
    writeZip(dir.file("d.zip"), { { "bad.jpg", sampleBytes(100000, 2), 8, 0, true } });
    ZipReader reader;
    reader.open(dir.file("d.zip"));
    EXPECT_THROW(EntryExtractor::extract(reader, 0, dir.file("temp")), Error);
    EXPECT_EQ(tree(dir.file("temp")), QStringList());
}

TEST(TempCopy, CopiesDoNotShareAPathAndAreDeletedAfterUse)
{
    ScratchDir dir;
    const QString temp = dir.file("temp");
    writeZip(dir.file("t.zip"), { { "vol1/P001.jpg", "page one" }, { "folder/", {} } });
    ZipReader reader;
    reader.open(dir.file("t.zip"));
    {
        TempCopy a(reader, "vol1/p001.JPG", temp);
        TempCopy b(dir.file("t.zip"), "vol1/P001.jpg", temp);
        EXPECT_NE(a.path(), b.path());
        for (const TempCopy* copy : { &a, &b }) {
            EXPECT_TRUE(copy->path().startsWith(temp + "/"));
            EXPECT_TRUE(copy->path().endsWith("/vol1/P001.jpg")) << copy->path().toStdString();
            EXPECT_TRUE(QFileInfo(copy->path()).isFile());
            EXPECT_EQ(readBytes(copy->path()), "page one");
        }
    }
    EXPECT_EQ(tree(temp), QStringList());
    EXPECT_THROW(TempCopy(reader, "none.jpg", temp), Error);
    EXPECT_EQ(tree(temp), QStringList());
}

TEST(TempCopy, ANameNoFileCanHaveLeavesNothingBehind)
{
    ScratchDir dir;
    const QString temp = dir.file("temp");
    const QByteArray name("vol1/a\0b.jpg", 12);
    writeZip(dir.file("n.zip"), { { name, "page" } });
    ZipReader reader;
    reader.open(dir.file("n.zip"));
    ASSERT_EQ(reader.name(0), QString::fromUtf8(name));
    EXPECT_THROW(TempCopy(reader, reader.name(0), temp), Error);
    EXPECT_THROW(TempCopy(dir.file("n.zip"), reader.name(0), temp), Error);
    EXPECT_EQ(tree(temp), QStringList());
}

TEST(EntryExtractor, PrepareMakesThePlaceExtractWouldAndWritesNothing)
{
    struct Case {
        QByteArray name;
        const char* before; // "folder:x", "file:x" or "link:x" in the temp folder first; or ""
    };
    const Case cases[] = {
        { "vol1/sub/p.jpg", "" },
        { "folder/", "" },
        { "../../x.jpg", "" },
        { "old.jpg", "file:old.jpg" },
        { "taken.jpg", "folder:taken.jpg" },
        { "linkdir/p.jpg", "link:linkdir" },
        { QByteArray(300, 'a') + ".jpg", "" },
        { "..", "" },
        { QByteArray("a\0b.jpg", 7), "" },
    };
    std::vector<RawEntry> entries;
    for (const Case& c : cases)
        entries.push_back({ c.name, "data" });
    ScratchDir dir;
    writeZip(dir.file("p.zip"), entries);
    ZipReader reader;
    reader.open(dir.file("p.zip"));
    ASSERT_EQ(reader.count(), int(std::size(cases)));
    for (int i = 0; i < reader.count(); ++i) {
        SCOPED_TRACE(reader.name(i).left(40).toStdString());
        // The same temp folder twice: one for prepare(), one for extract().
        QString outcome[2];
        QStringList left[2];
        for (int way = 0; way < 2; ++way) {
            const QString temp = dir.file(QStringLiteral("t%1-%2").arg(i).arg(way));
            QDir().mkpath(temp);
            const QString before = QString::fromUtf8(cases[i].before);
            const QString what = before.section(':', 1);
            if (before.startsWith("file:"))
                writeBytes(temp + "/" + what, "old");
            else if (before.startsWith("folder:"))
                QDir().mkpath(temp + "/" + what);
            else if (before.startsWith("link:"))
                ASSERT_EQ(symlink(QFile::encodeName(dir.path()).constData(),
                              QFile::encodeName(temp + "/" + what).constData()),
                    0);
            try {
                const QString path = way == 0 ? EntryExtractor::prepare(reader.name(i), temp)
                                              : EntryExtractor::extract(reader, i, temp);
                outcome[way] = "@" + path.mid(temp.size());
                if (way == 0)
                    EXPECT_FALSE(QFileInfo::exists(path) && QFileInfo(path).isFile());
                else if (!path.endsWith('/'))
                    QFile::remove(path); // what extract() wrote; prepare() writes nothing
            } catch (const Error& e) {
                outcome[way] = "error: " + QString(e.message()).replace(temp, "@");
            }
            left[way] = tree(temp);
        }
        EXPECT_EQ(outcome[0], outcome[1]);
        EXPECT_EQ(left[0], left[1]);
    }
}
