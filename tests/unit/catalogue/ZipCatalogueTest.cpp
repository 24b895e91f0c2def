// SPDX-License-Identifier: MIT
#include "catalogue/ZipCatalogue.h"

#include "support/TestSupport.h"
#include "unit/catalogue/ZipTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

QStringList filesBelow(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next());
    return out;
}

} // namespace

TEST(ZipCatalogue, ExtensionIsFromTheLastDotUnlessASeparatorFollows)
{
    struct Case {
        const char* name;
        const char* ext;
        bool image;
    };
    const Case cases[] = {
        { "p.jpg", ".jpg", true },
        { "vol1/p001.jpeg", ".jpeg", true },
        { "IMG.JPG", ".JPG", false },
        { "cover.Jpeg", ".Jpeg", false },
        { "a.b/c", "", false },
        { "a.b\\c", "", false },
        { "dir.png/", "", false },
        { ".tiff", ".tiff", true },
        { "x.tif.txt", ".txt", false },
        { "noext", "", false },
        { "a.webp", ".webp", true },
        { "a.ico", ".ico", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZipCatalogue::extensionOf(c.name), QString(c.ext));
        EXPECT_EQ(ZipCatalogue::isImageName(c.name), c.image);
    }
}

TEST(ZipCatalogue, ListsImageEntriesInArchiveOrderAndDeletesTheCopies)
{
    ScratchDir dir;
    std::vector<RawEntry> entries = {
        { "vol1/", {} },
        { "vol1/p002.jpg", sampleBytes(200000, 1) },
        { "vol1/p001.png", "png" },
        { "IMG.JPG", "upper" },
        { "cover.Jpeg", "mixed" },
        { "readme.txt", "text" },
        { "../escape.gif", "gif" },
        { "z.tiff", sampleBytes(3000, 2), 0 },
    };
    for (int i = 0; i < 20; ++i) // enough entries to keep every decoding worker busy
        entries.push_back({ QStringLiteral("many/%1.bmp").arg(i, 3, 10, QChar('0')).toUtf8(),
            sampleBytes(5000 + i, uint32_t(i)) });
    writeZip(dir.file("book.zip"), entries);
    const QString temp = dir.file("app/temp");
    const CatalogueResult result = ZipCatalogue::build(dir.file("book.zip"), temp);
    EXPECT_FALSE(result.failed()) << result.error.toStdString();
    QStringList expected = { "vol1/p002.jpg", "vol1/p001.png", "../escape.gif", "z.tiff" };
    for (int i = 0; i < 20; ++i)
        expected.append(QStringLiteral("many/%1.bmp").arg(i, 3, 10, QChar('0')));
    EXPECT_EQ(result.items, expected);
    EXPECT_EQ(result.lastCopyPath, temp + "/many/019.bmp");
    // Copies are gone, their folders stay; nothing landed outside the temp folder.
    EXPECT_EQ(filesBelow(dir.path()), QStringList { dir.file("book.zip") });
    EXPECT_TRUE(QFileInfo(temp + "/vol1").isDir());
    EXPECT_TRUE(QFileInfo(temp + "/many").isDir());
    // Opening it again gives the same list.
    EXPECT_EQ(ZipCatalogue::build(dir.file("book.zip"), temp).items, expected);
}

TEST(ZipCatalogue, FirstFailingEntryStopsTheBuildKeepingEarlierItems)
{
    ScratchDir dir;
    std::vector<RawEntry> entries;
    for (int i = 0; i < 12; ++i)
        entries.push_back({ QStringLiteral("p%1.jpg").arg(i).toUtf8(), sampleBytes(20000, uint32_t(i)) });
    entries[5].badCrc = true;
    entries[9].badCrc = true;
    writeZip(dir.file("bad.zip"), entries);
    const QString temp = dir.file("temp");
    const CatalogueResult result = ZipCatalogue::build(dir.file("bad.zip"), temp);
    ASSERT_TRUE(result.failed());
    EXPECT_TRUE(result.error.contains("p5.jpg")) << result.error.toStdString();
    EXPECT_EQ(result.items, QStringList({ "p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg" }));
    EXPECT_EQ(result.lastCopyPath, temp + "/p4.jpg");
    EXPECT_EQ(filesBelow(temp), QStringList());
}

TEST(ZipCatalogue, EmptyAndUnreadableArchives)
{
    ScratchDir dir;
    writeZip(dir.file("none.zip"), {});
    writeZip(dir.file("text.zip"), { { "a.txt", "a" }, { "b.txt", "b" } });
    writeBytes(dir.file("junk.zip"), "junk");
    const QString temp = dir.file("temp");

    CatalogueResult r = ZipCatalogue::build(dir.file("none.zip"), temp);
    EXPECT_FALSE(r.failed());
    EXPECT_TRUE(r.items.isEmpty());
    EXPECT_TRUE(r.lastCopyPath.isEmpty()); // the caption stays as it was

    r = ZipCatalogue::build(dir.file("text.zip"), temp);
    EXPECT_TRUE(r.items.isEmpty());
    EXPECT_EQ(r.lastCopyPath, temp + "/b.txt");

    for (const char* name : { "junk.zip", "missing.zip" }) {
        r = ZipCatalogue::build(dir.file(name), temp);
        EXPECT_TRUE(r.failed());
        EXPECT_TRUE(r.error.contains(name)) << r.error.toStdString();
        EXPECT_TRUE(r.items.isEmpty());
        EXPECT_TRUE(r.lastCopyPath.isEmpty());
    }
}

TEST(ZipCatalogue, EntriesWhoseCopiesMeetAreTakenInArchiveOrder)
{
    // A file "x" and later a folder "x/": in order, the file's copy is gone before the folder is
    // made. Two names that differ only in case both take the first entry's data.
    ScratchDir dir;
    writeZip(dir.file("meet.zip"),
        { { "x", "file" }, { "x/p.jpg", "page" }, { "dup.png", "one" }, { "DUP.png", "two", 8, 0, true } });
    const QString temp = dir.file("temp");
    const CatalogueResult result = ZipCatalogue::build(dir.file("meet.zip"), temp);
    EXPECT_FALSE(result.failed()) << result.error.toStdString();
    EXPECT_EQ(result.items, QStringList({ "x/p.jpg", "dup.png", "DUP.png" }));
    EXPECT_EQ(filesBelow(temp), QStringList());
}
