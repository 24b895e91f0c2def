// SPDX-License-Identifier: MIT
// Where a book opens (StartPlace), and the reading log that keeps the store up to date with
// the page model: the page shown and how it is shown, for the book the model holds only.
#include "books/ReadingLog.h"

#include "catalogue/FolderSource.h"
#include "catalogue/ZipSource.h"
#include "display/PageModel.h"
#include "input/PageWrap.h"
#include "support/ZipTestSupport.h"
#include "unit/books/BookStoreFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

TEST(StartPlace, OnlyResumeOpensElsewhereThanTheFirstPage)
{
    const QStringList names { "/b/a.png", "/b/b.png", "/b/c.png", "/b/d.png" };
    BookRecord remembered;
    remembered.page = 1;
    remembered.pageName = "/b/c.png"; // the list changed since: found by its name
    remembered.pageMode = kModeT;
    struct Case {
        const char* name;
        bool resume;
        bool known;
        QString atFile;
        int index;
        bool look;
    };
    const Case cases[] = {
        { "off", false, true, {}, 0, false },
        { "off, a file named", false, true, "/b/d.png", 0, false },
        { "on, a book read before", true, true, {}, 2, true },
        { "on, a file named wins over the page", true, true, "/b/d.png", 3, true },
        { "on, a file named that is not listed", true, true, "/b/x.txt", 2, true },
        { "on, a new book", true, false, {}, 0, false },
        { "on, a new book at a file named", true, false, "/b/b.png", 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartPlace place
            = StartPlace::of(c.resume, c.known ? std::optional(remembered) : std::nullopt, names, c.atFile);
        EXPECT_EQ(place.index, c.index);
        EXPECT_EQ(place.look.has_value(), c.look);
    }
}

TEST(PageWrap, TheLastSpreadIsWhereTurnsFromTheFirstPageEnd)
{
    EXPECT_EQ(lastSpreadStart(10, 2), 8);
    EXPECT_EQ(lastSpreadStart(9, 2), 8);
    EXPECT_EQ(lastSpreadStart(9, 1), 8);
    EXPECT_EQ(lastSpreadStart(1, 2), 0);
    EXPECT_EQ(lastSpreadStart(0, 2), -1);
}

TEST(ReadingLog, TheModelsBookIsRememberedAsItIsShownAndNoOtherBook)
{
    ScratchDir dir;
    const QStringList files { dir.file("book/1.png"), dir.file("book/2.png"), dir.file("book/3.png") };
    OpenStore store(dir.file("books.sqlite"), { std::chrono::milliseconds(0) });
    PageModel pages;
    pages.setPageMode(kModeR);
    pages.setArrangement(kArrangeW);
    ReadingLog log(pages, *store.store);

    const std::shared_ptr<PageSource> book = FolderSource::listed(dir.file("book"), files);
    pages.setBook(book);
    pages.setNames(files);
    EXPECT_FALSE(log.begin(*book)) << "a new book";
    pages.setShown(2);
    pages.setPageMode(kModeL);
    pages.setFit(true);
    store->flush();
    const std::optional<BookRecord> found = store->find(ReadingLog::keyOf(*book));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->key.path, dir.file("book"));
    EXPECT_FALSE(found->key.isArchive);
    EXPECT_EQ(found->page, 2);
    EXPECT_EQ(found->pageName, files[2]);
    EXPECT_EQ(found->pageCount, 3);
    EXPECT_EQ(found->pageMode, kModeL);
    EXPECT_TRUE(found->fit);
    EXPECT_EQ(log.begin(*book)->page, 2) << "found again";

    // Another book in the model, not begun: nothing is remembered of it under the first one's name.
    const std::shared_ptr<PageSource> other = FolderSource::listed(dir.file("other"), files);
    pages.setBook(other);
    pages.setNames(files);
    pages.setShown(0);
    store->flush();
    EXPECT_EQ(store->find(ReadingLog::keyOf(*book))->page, 2);
    EXPECT_FALSE(store->find(ReadingLog::keyOf(*other)));
}

TEST(ReadingLog, AnArchiveIsKnownByAFingerprintThatFollowsItsPagesNotItsName)
{
    ScratchDir dir;
    const auto write = [&](const QString& name, uint32_t seed) {
        std::vector<RawEntry> entries;
        for (int i = 0; i < 3; ++i)
            entries.push_back(
                { QByteArray("p") + QByteArray::number(i) + ".png", sampleBytes(500, seed + i) });
        writeZip(dir.file(name), entries);
    };
    write("a.zip", 1);
    write("other.zip", 7);
    ASSERT_TRUE(QFile::copy(dir.file("a.zip"), dir.file("renamed.cbz")));
    const auto keyOf = [&](const QString& name) {
        ZipSource source(dir.file(name), dir.file("temp"), {});
        source.list();
        return ReadingLog::keyOf(source);
    };
    const BookKey a = keyOf("a.zip"), renamed = keyOf("renamed.cbz"), other = keyOf("other.zip");
    EXPECT_TRUE(a.isArchive);
    EXPECT_EQ(a.path, dir.file("a.zip"));
    EXPECT_EQ(a.size, QFileInfo(dir.file("a.zip")).size());
    EXPECT_FALSE(a.fingerprint.isEmpty());
    EXPECT_EQ(renamed.fingerprint, a.fingerprint);
    EXPECT_NE(other.fingerprint, a.fingerprint) << "the same names, other pages";
    EXPECT_TRUE(ReadingLog::keyOf(*FolderSource::listed(dir.path(), {})).fingerprint.isEmpty());
}

TEST(ReadingLog, APlaceHeldStaysUntilAPageIsTurnedAndOnlyItsTimeIsBroughtUpToDate)
{
    ScratchDir dir;
    const QStringList files { dir.file("book/1.png"), dir.file("book/2.png"), dir.file("book/3.png") };
    OpenStore store(dir.file("books.sqlite"), { std::chrono::milliseconds(0) });
    PageModel pages;
    pages.setPageMode(kModeR);
    pages.setArrangement(kArrangeW);
    ReadingLog log(pages, *store.store);
    const std::shared_ptr<PageSource> book = FolderSource::listed(dir.file("book"), files);
    pages.setBook(book);
    pages.setNames(files);
    log.begin(*book);
    pages.setShown(2);
    store->flush();
    const qint64 firstRead = store->find(ReadingLog::keyOf(*book))->lastRead;

    // Opened again at its first page (resume off), and a mode switched there: the place stays.
    pages.setNames(files);
    ASSERT_TRUE(log.begin(*book));
    log.holdPlace();
    QThread::msleep(5);
    pages.setShown(0);
    pages.setPageMode(kModeT);
    store->flush();
    std::optional<BookRecord> found = store->find(ReadingLog::keyOf(*book));
    EXPECT_EQ(found->page, 2);
    EXPECT_EQ(found->pageMode, kModeR);
    EXPECT_GT(found->lastRead, firstRead) << "read again now";

    pages.setShown(1); // a page turned: from now on the place is where the reader is
    store->flush();
    found = store->find(ReadingLog::keyOf(*book));
    EXPECT_EQ(found->page, 1);
    EXPECT_EQ(found->pageMode, kModeT);
}
