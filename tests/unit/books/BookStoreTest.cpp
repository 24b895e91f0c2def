// SPDX-License-Identifier: MIT
// The store of books read: what comes back in the next run, how a book is known again, the
// write throttle and the recent books.
#include "unit/books/BookStoreFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

TEST(BookStore, WhatIsRememberedComesBackInTheNextRunFromAWriteAheadLogFile)
{
    ScratchDir dir;
    const QString file = dir.file("books.sqlite");
    const BookRecord book = someBook("/books/vol1.zip");
    const BookRecord folder = folderBook("/books/scans", 3, 2000);
    {
        OpenStore store(file);
        store->remember(book);
        store->remember(folder);
        EXPECT_TRUE(store.notices.isEmpty()) << store.notices.join('\n').toStdString();
    } // closing writes
    EXPECT_EQ(pragmaOf(file, "journal_mode").toStdString(), "wal");
    EXPECT_EQ(pragmaOf(file, "user_version").toStdString(), "1");

    OpenStore store(file);
    EXPECT_EQ(store->find(book.key), book);
    EXPECT_EQ(store->find(folder.key), folder);
    EXPECT_EQ(store->recent(), (QList<BookRecord> { folder, book }));
    EXPECT_TRUE(store.notices.isEmpty());
}

TEST(BookStore, ABookIsKnownByItsPathAndStampOrByItsFingerprint)
{
    ScratchDir dir;
    // An archive whose file is still there, and one that went (moved away).
    const QString kept = dir.file("kept.zip");
    writeBytes(kept, "zip");
    const QString gone = dir.file("gone.zip");
    BookRecord atKept = someBook(kept, 5, 100);
    atKept.key.fingerprint = "1:kept";
    BookRecord atGone = someBook(gone, 9, 200);
    atGone.key.fingerprint = "1:gone";
    const BookRecord aFolder = folderBook(dir.file("scans"), 4, 300);

    struct Case {
        const char* name;
        BookKey asked;
        int page; // -1: not known
        QString movedFrom;
    };
    const BookKey k = atKept.key;
    const Case cases[] = {
        { "the same archive", k, 5, {} },
        { "rewritten, the same directory", { kept, true, 999, 1, "1:kept" }, 5, {} },
        { "another archive under the same name", { kept, true, 999, 1, "1:other" }, -1, {} },
        { "another archive, its directory not known", { kept, true, 999, 1, {} }, -1, {} },
        { "a folder where the archive was", { kept, false, -1, 0, {} }, -1, {} },
        { "the folder", aFolder.key, 4, {} },
        { "moved: the old file is gone", { dir.file("new/name.cbz"), true, 1, 2, "1:gone" }, 9, gone },
        { "copied: the old file is still there", { dir.file("copy.zip"), true, 1, 2, "1:kept" }, 5, {} },
        { "an unknown archive", { dir.file("x.zip"), true, 1, 2, "1:x" }, -1, {} },
        { "an unknown folder", { dir.file("other"), false, -1, 0, {} }, -1, {} },
    };
    // Asked while the records wait to be written, and again from the file.
    OpenStore store(dir.file("books.sqlite"), { std::chrono::hours(1) });
    for (const BookRecord& r : { atKept, atGone, aFolder })
        store->remember(r);
    for (bool fromFile : { false, true }) {
        if (fromFile)
            store->flush();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? ", from the file" : ", waiting"));
            const std::optional<BookRecord> found = store->find(c.asked);
            ASSERT_EQ(found.has_value(), c.page >= 0);
            if (!found)
                continue;
            EXPECT_EQ(found->page, c.page);
            EXPECT_EQ(found->key, c.asked) << "the record carries the book as it is now";
            EXPECT_EQ(found->movedFrom, c.movedFrom);
        }
    }
}

TEST(BookStore, AMovedBookKeepsOneRecordUnderItsNewPath)
{
    ScratchDir dir;
    const QString file = dir.file("books.sqlite");
    const QString old = dir.file("a/vol1.zip");
    writeBytes(old, "zip");
    {
        OpenStore store(file);
        store->remember(someBook(old, 7, 100));
        store->remember(folderBook(dir.file("other"), 1, 50));
    }
    const QString moved = dir.file("b/renamed.zip");
    QDir().mkpath(dir.file("b"));
    ASSERT_TRUE(QFile::rename(old, moved));
    {
        OpenStore store(file);
        BookKey key = someBook(moved).key;
        key.modifiedNs = 4242; // a copy across disks gets a new time
        std::optional<BookRecord> found = store->find(key);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->page, 7);
        EXPECT_EQ(found->movedFrom, old);
        found->page = 8;
        found->lastRead = 300;
        store->remember(*found);
        // At once, before any write, the old path is no longer listed.
        const QList<BookRecord> recent = store->recent();
        ASSERT_EQ(recent.size(), 2);
        EXPECT_EQ(recent[0].key.path, moved);
    }
    OpenStore store(file);
    const QList<BookRecord> recent = store->recent();
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent[0].key.path, moved);
    EXPECT_EQ(recent[0].page, 8);
    EXPECT_EQ(recent[1].key.path, dir.file("other"));
}

TEST(BookStore, ChangesAreWrittenTogetherAtMostOncePerIntervalAndAtClose)
{
    ScratchDir dir;
    const QString file = dir.file("books.sqlite");
    const BookRecord book = someBook("/books/vol1.zip", 0);
    {
        // An interval longer than the test: the first change is written at once, every later
        // one waits for the close.
        OpenStore store(file, { std::chrono::hours(1) });
        store->remember(book);
        ASSERT_TRUE(waitUntil([&] { return store->writes() == 1; }));
        for (int page = 1; page <= 50; ++page) {
            BookRecord turned = book;
            turned.page = page;
            store->remember(turned);
        }
        store->remember(folderBook("/books/scans", 2, 5));
        EXPECT_EQ(store->writes(), 1);
        EXPECT_EQ(store->find(book.key)->page, 50) << "answered from what waits to be written";
    }
    {
        OpenStore store(file, { std::chrono::milliseconds(50) });
        EXPECT_EQ(store->find(book.key)->page, 50);
        EXPECT_TRUE(store->find(folderBook("/books/scans", 0, 0).key));
        // A short interval: a change reaches the file without a close.
        BookRecord turned = book;
        turned.page = 51;
        store->remember(turned);
        ASSERT_TRUE(waitUntil([&] { return store->writes() >= 1; }));
        EXPECT_TRUE(store.notices.isEmpty());
        OpenStore other(file);
        EXPECT_EQ(other->find(book.key)->page, 51) << "another viewer sees it";
    }
}

TEST(BookStore, RecentBooksAreTheNewestAndClearingForgetsEveryOne)
{
    ScratchDir dir;
    const QString file = dir.file("books.sqlite");
    {
        OpenStore store(file, { std::chrono::hours(1) });
        // Written books and books waiting to be written mix in one order.
        for (int i = 0; i < 25; ++i) {
            store->remember(folderBook(QStringLiteral("/books/%1").arg(i), i, 1000 + (i * 7) % 25));
            if (i == 12)
                store->flush();
        }
        const QList<BookRecord> recent = store->recent();
        ASSERT_EQ(recent.size(), BookStore::kRecentCount);
        for (int i = 1; i < recent.size(); ++i)
            EXPECT_GT(recent[i - 1].lastRead, recent[i].lastRead);
        EXPECT_EQ(recent.first().lastRead, 1024);
        EXPECT_EQ(recent.last().lastRead, 1005);
        EXPECT_EQ(store->recent(3).size(), 3);
    }
    {
        OpenStore store(file);
        EXPECT_EQ(store->recent(100).size(), 25);
        store->remember(folderBook("/books/late", 1, 5000)); // waiting when cleared
        store->clear();
        EXPECT_TRUE(store->recent().isEmpty());
        EXPECT_FALSE(store->find(folderBook("/books/3", 0, 0).key));
    }
    OpenStore store(file);
    EXPECT_TRUE(store->recent().isEmpty());
    EXPECT_TRUE(store.notices.isEmpty());
}

TEST(BookStore, ALookUpAheadAnswersAsFindWouldHaveAtTheTimeOfTheFind)
{
    ScratchDir dir;
    const BookRecord book = someBook(dir.file("next.zip"), 7);
    BookRecord later = book;
    later.page = 9;
    const BookRecord other = folderBook(dir.file("scans"), 4, 300);
    struct Case {
        const char* name;
        BookKey lookedAhead;
        std::function<void(BookStore&)> meanwhile;
        std::optional<BookRecord> found;
    };
    const Case cases[] = {
        { "nothing changed", book.key, [](BookStore&) {}, book },
        { "the book remembered again", book.key, [&](BookStore& s) { s.remember(later); }, later },
        { "the store cleared", book.key, [](BookStore& s) { s.clear(); }, std::nullopt },
        { "another book looked up ahead", other.key, [](BookStore&) {}, book },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenStore store(dir.file(QStringLiteral("books-%1.sqlite").arg(&c - cases)), { std::chrono::hours(1) });
        store->remember(book);
        store->remember(other);
        store->findAhead(c.lookedAhead);
        store->writes(); // answered after the look-up ahead: that is answered too
        c.meanwhile(*store.store);
        EXPECT_EQ(store->find(book.key), c.found);
    }
}
