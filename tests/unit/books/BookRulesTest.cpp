// SPDX-License-Identifier: MIT
// The rules around the store: the page to show in a changed list, the fingerprint of an
// archive, the books beside a book, and the settings.
#include "books/BookFingerprint.h"
#include "books/BookRecord.h"
#include "books/BookShelf.h"
#include "books/ReadingOptions.h"
#include "setup/IniFile.h"
#include "setup/ViewerState.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

TEST(BookRecord, TheRememberedPageIsFoundInAChangedList)
{
    struct Case {
        const char* name;
        QStringList names;
        int page;
        const char* pageName;
        int expected;
    };
    const QStringList list { "a", "b", "c", "b", "d" };
    const Case cases[] = {
        { "where it was", list, 2, "c", 2 },
        { "moved", { "x", "a", "b", "c" }, 2, "c", 3 },
        { "its name twice: the nearer", list, 4, "b", 3 },
        { "its name twice: the nearer, before", list, 0, "b", 1 },
        { "gone: the same place", list, 3, "z", 3 },
        { "gone from a shorter list: the last page", { "a", "b" }, 7, "z", 1 },
        { "an empty list", {}, 3, "c", -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookRecord r;
        r.page = c.page;
        r.pageName = c.pageName;
        EXPECT_EQ(r.pageIn(c.names), c.expected);
    }
    BookRecord r;
    r.key.path = "/books/Vol 1.zip";
    EXPECT_EQ(r.displayName().toStdString(), "Vol 1.zip");
    r.key.path = "/books/scans/";
    EXPECT_EQ(r.displayName().toStdString(), "scans");
}

TEST(BookFingerprint, NamesAndChecksOfTheFirstEntriesAndTheirNumber)
{
    QList<BookFingerprint::Entry> entries;
    for (int i = 0; i < 40; ++i)
        entries.append({ QStringLiteral("p%1.jpg").arg(i), quint64(0xabc00 + i) });
    const QString base = BookFingerprint::of(entries);
    EXPECT_TRUE(base.startsWith("1:"));
    EXPECT_EQ(BookFingerprint::of(entries), base);

    auto changed = [&](auto change) {
        QList<BookFingerprint::Entry> other = entries;
        change(other);
        return BookFingerprint::of(other);
    };
    EXPECT_NE(changed([](auto& e) { e[3].name = "p3.png"; }), base);
    EXPECT_NE(changed([](auto& e) { e[15].check ^= 1; }), base);
    EXPECT_NE(changed([](auto& e) { e.swapItemsAt(0, 1); }), base);
    EXPECT_NE(changed([](auto& e) { e.removeLast(); }), base) << "the number of entries counts";
    EXPECT_EQ(changed([](auto& e) { e[30].check = 0; }), base) << "only the first entries are read";
    // A name cannot be moved into its neighbour's.
    EXPECT_NE(BookFingerprint::of({ { "ab", 1 }, { "c", 2 } }), BookFingerprint::of({ { "a", 1 }, { "bc", 2 } }));
    EXPECT_TRUE(BookFingerprint::of({}).isEmpty());
}

TEST(BookShelf, TheBooksBesideABookInNaturalOrder)
{
    ScratchDir dir;
    const QString shelf = dir.file("shelf");
    for (const char* archive : { "Vol 1.zip", "Vol 2.CBZ", "Vol 10.cb7", "Vol 4.rar", ".hidden.zip" })
        writeBytes(shelf + '/' + archive, "archive");
    writeBytes(shelf + "/notes.txt", "text");
    writeImage(shelf + "/cover.jpg", 4, 4); // a picture in the folder is no book of it
    writeImage(shelf + "/Vol 3/sub/p1.png", 4, 4); // a folder with a picture down its tree
    writeBytes(shelf + "/Vol 5/readme.txt", "no picture"); // a folder without one
    QDir().mkpath(shelf + "/Vol 6");
    QFile::link(shelf + "/Vol 6", shelf + "/Vol 6/loop"); // a link cycle without pictures
    writeImage(shelf + "/Vol 7.x/p.JPG", 4, 4);

    const BookShelf books(buildMaskList());
    struct Case {
        const char* from;
        int step;
        const char* expected;
    };
    const Case cases[] = {
        { "Vol 1.zip", +1, "Vol 2.CBZ" },
        { "Vol 2.CBZ", +1, "Vol 3" },
        { "Vol 3", +1, "Vol 4.rar" },
        { "Vol 4.rar", +1, "Vol 7.x" },
        { "Vol 7.x", +1, "Vol 10.cb7" },
        { "Vol 10.cb7", +1, "" },
        { "Vol 1.zip", -1, "" },
        { "Vol 10.cb7", -1, "Vol 7.x" },
        { "Vol 3", -1, "Vol 2.CBZ" },
        { "Vol 8.zip", +1, "Vol 10.cb7" }, // gone: where it would stand
        { "Vol 8.zip", -1, "Vol 7.x" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.step > 0 ? " forward" : " back"));
        const QString found = books.neighbour(shelf + '/' + c.from, c.step);
        EXPECT_EQ(found.toStdString(), *c.expected ? (shelf + '/' + c.expected).toStdString() : "");
    }
    EXPECT_TRUE(books.neighbour(dir.file("missing/Vol 1.zip"), +1).isEmpty());
}

TEST(ReadingOptions, OffUnlessTheSettingsFileTurnsThemOn)
{
    ScratchDir dir;
    const QString path = dir.file("duofolio.ini");
    writeBytes(path, "[reading]\nresume=1\nnextBook=x\n[Spread]\nCOVERALONE=2\n");
    IniFile ini(path);
    const ReadingOptions read = ReadingOptions::read(ini);
    EXPECT_TRUE(read.resume);
    EXPECT_FALSE(read.nextBook);

    IniFile none(dir.file("none.ini"));
    const ReadingOptions defaults = ReadingOptions::read(none);
    EXPECT_FALSE(defaults.resume || defaults.nextBook);

    ReadingOptions changed = read;
    changed.resume = false;
    changed.nextBook = true;
    changed.write(ini);
    EXPECT_EQ(readBytes(path).toStdString(),
        "[reading]\nresume=0\nnextBook=1\n[Spread]\nCOVERALONE=2\n");
}
