// SPDX-License-Identifier: MIT
#include "catalogue/ZipCatalogue.h"

#include "base/Error.h"
#include "catalogue/DiskSpaceGuard.h"
#include "catalogue/TempCopy.h"
#include "catalogue/ZipReader.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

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

TEST(ZipCatalogue, RefusesAnArchiveWhoseEntriesOverlap)
{
    ScratchDir dir;
    const QByteArray base = buildZip({ { "p1.jpg", sampleBytes(4000, 1), 0 },
        { "p2.jpg", sampleBytes(4000, 2), 0 }, { "p3.jpg", "3", 0 } });
    writeBytes(dir.file("bomb.zip"), quoteFollowingEntries(base, "p1.jpg"));
    const QString temp = dir.file("temp");
    const CatalogueResult result = ZipCatalogue::build(dir.file("bomb.zip"), temp);
    ASSERT_TRUE(result.failed());
    EXPECT_TRUE(result.error.contains("p1.jpg")) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains("bomb.zip")) << result.error.toStdString();
    EXPECT_TRUE(result.items.isEmpty());
    EXPECT_EQ(filesBelow(dir.path()), QStringList { dir.file("bomb.zip") });
}

TEST(ZipCatalogue, NeverStartsACopyThatWouldLeaveTooLittleSpaceFree)
{
    // The catalogue writes no copy, so it lists the archive on a full disk as well; the page
    // display's copy is never begun without room for it and the margin.
    ScratchDir dir;
    const QByteArray big = sampleBytes(200000, 4);
    writeZip(dir.file("book.zip"), { { "p1.jpg", "one" }, { "big.jpg", big }, { "p3.jpg", "three" } });
    const QString temp = dir.file("temp");
    struct Case {
        const char* name;
        std::optional<uint64_t> free;
        bool bigFits;
    };
    const QStringList all = { "p1.jpg", "big.jpg", "p3.jpg" };
    const Case cases[] = {
        { "room for the margin and the copy", DiskSpaceGuard::kMargin + 200000, true },
        { "one byte short", DiskSpaceGuard::kMargin + 199999, false },
        { "less than the margin free already", DiskSpaceGuard::kMargin - 1, false },
        { "free space unknown", std::nullopt, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DiskSpaceGuard disk([&](const QString&) { return c.free; });
        const CatalogueResult result = ZipCatalogue::build(dir.file("book.zip"), temp);
        EXPECT_EQ(result.items, all);
        EXPECT_FALSE(result.failed()) << result.error.toStdString();
        EXPECT_EQ(filesBelow(temp), QStringList());
        try {
            const TempCopy copy(dir.file("book.zip"), "big.jpg", temp, disk);
            EXPECT_TRUE(c.bigFits);
            EXPECT_EQ(QFileInfo(copy.path()).size(), big.size());
        } catch (const Error& e) {
            // The refusal names the entry and the space it needs; the copy was never begun,
            // so the disk's own room (plenty) never came into it.
            EXPECT_FALSE(c.bigFits) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("ZIP の項目を書き出せません: big.jpg")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("必要な容量: 200000 バイト")))
                << e.message().toStdString();
        }
        EXPECT_EQ(filesBelow(temp), QStringList());
    }
}

TEST(ZipCatalogue, CataloguesABookWhenTheDiskHoldsOneCopyAtATime)
{
    // A disk whose free space shrinks with every byte in the temp folder and has room for one
    // page beyond the margin: the copies must not pile up, however many are made at once.
    ScratchDir dir;
    std::vector<RawEntry> entries;
    QStringList names;
    for (int i = 0; i < 16; ++i) {
        names.append(QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar('0')));
        entries.push_back({ names.last().toUtf8(), sampleBytes(60000, uint32_t(i)) });
    }
    writeZip(dir.file("book.zip"), entries);
    const QString temp = dir.file("temp");
    const DiskSpaceGuard disk([&](const QString&) -> std::optional<uint64_t> {
        qint64 used = 0;
        for (const QString& file : filesBelow(temp))
            used += QFileInfo(file).size();
        return DiskSpaceGuard::kMargin + 90000 - uint64_t(std::min<qint64>(used, 90000));
    });
    const CatalogueResult result = ZipCatalogue::build(dir.file("book.zip"), temp);
    EXPECT_FALSE(result.failed()) << result.error.toStdString();
    EXPECT_EQ(result.items, names);
}

namespace {

// Symbolic links stored by zip -y (a Unix mode of a link in the entry's attributes) are no
// pages, as a RAR, 7z or tar archive's links are none: their bytes are only the link's text.
TEST(ZipCatalogue, SymbolicLinkEntriesAreNoPages)
{
    ScratchDir dir;
    writeImage(dir.file("book/1.png"), 8, 8);
    writeImage(dir.file("book/2.png"), 8, 8);
    ASSERT_TRUE(QFile::link("1.png", dir.file("book/link.png")));
    ASSERT_TRUE(QFile::link("/etc/passwd", dir.file("book/passwd.jpg")));
    const QString archive = dir.file("links.zip");
    ASSERT_EQ(runTool("zip", { "-q", "-y", archive, "1.png", "link.png", "passwd.jpg", "2.png" }, dir.file("book")), 0);
    ZipReader reader;
    reader.open(archive);
    ASSERT_EQ(reader.count(), 4);
    EXPECT_EQ(ZipCatalogue::list(reader).items, QStringList({ "1.png", "2.png" }));
}

} // namespace
