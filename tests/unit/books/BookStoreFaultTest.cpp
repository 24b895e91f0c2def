// SPDX-License-Identifier: MIT
// The store of books read when its file fails: a full disk, a folder that cannot be written,
// a damaged file, a file of a later version.
#include "setup/WorkPlaces.h"
#include "unit/books/BookStoreFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

// A store file of many books, closed (its log folded in).
void writeManyBooks(const QString& file, int count)
{
    OpenStore store(file);
    for (int i = 0; i < count; ++i) {
        BookRecord r = folderBook(QStringLiteral("/books/%1/").arg(i) + QString(200, u'x'), i, i);
        store->remember(r);
    }
}

QByteArray damaged(const QString& how, const QByteArray& whole)
{
    if (how == "cut")
        return whole.left(whole.size() / 2 + 100);
    if (how == "page overwritten") {
        QByteArray bytes = whole;
        for (qsizetype i = 4096 * 2; i < 4096 * 3 && i < bytes.size(); ++i)
            bytes[i] = char(i * 31);
        return bytes;
    }
    return QByteArray("This is not a database, but the settings of some other program.\n").repeated(80);
}

} // namespace

TEST(BookStoreFaults, ADamagedFileIsSetAsideUnderANewNameAndANewOneStarted)
{
    for (const char* how : { "not a database", "cut", "page overwritten" }) {
        SCOPED_TRACE(how);
        ScratchDir dir;
        const QString file = dir.file("books.sqlite");
        writeManyBooks(file, 300);
        const QByteArray bytes = damaged(how, readBytes(file));
        writeBytes(file, bytes);
        writeBytes(file + "-wal", "a log left behind");

        OpenStore store(file);
        ASSERT_TRUE(waitUntil([&] { return !store.notices.isEmpty(); }));
        ASSERT_EQ(store.notices.size(), 1) << store.notices.join('\n').toStdString();
        const QString notice = store.notices.first();
        EXPECT_TRUE(notice.contains(file)) << notice.toStdString();
        const QStringList aside = QDir(dir.path()).entryList({ "books-damaged-*.sqlite" });
        ASSERT_EQ(aside.size(), 1);
        const QString asideFile = dir.file(aside.first());
        EXPECT_TRUE(notice.contains(asideFile)) << notice.toStdString();
        EXPECT_EQ(readBytes(asideFile), bytes) << "set aside as it was";
        EXPECT_EQ(readBytes(asideFile + "-wal"), "a log left behind");

        // The new file works, now and in the next run.
        const BookRecord book = someBook("/books/new.zip");
        store->remember(book);
        store.store.reset();
        OpenStore again(file);
        EXPECT_EQ(again->find(book.key), book);
        EXPECT_TRUE(again.notices.isEmpty());
        for (const QString& name : QDir(dir.path()).entryList({ "books-damaged-*" }))
            EXPECT_TRUE(name.startsWith(aside.first())) << "one file set aside, with its log";
    }
}

TEST(BookStoreFaults, AFullDiskLosesNothingAndIsToldOnce)
{
    ScratchDir dir;
    const QString file = dir.file("books.sqlite");
    const BookRecord first = someBook("/books/first.zip", 3);
    OpenStore store(file, { std::chrono::milliseconds(0) });
    store->remember(first);
    store->flush();
    {
        FileSizeLimit full(1); // every write that would grow a file fails
        for (int i = 0; i < 40; ++i) {
            store->remember(folderBook(QStringLiteral("/books/%1").arg(i), i, 2000 + i));
            store->flush();
        }
        // The viewer goes on: what it was told is still known.
        EXPECT_EQ(store->find(folderBook("/books/39", 0, 0).key)->page, 39);
        EXPECT_EQ(store->recent().size(), BookStore::kRecentCount);
        EXPECT_EQ(store->find(first.key), first);
    }
    ASSERT_TRUE(waitUntil([&] { return !store.notices.isEmpty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(store.notices.size(), 1) << store.notices.join('\n').toStdString();
    EXPECT_TRUE(store.notices.first().contains(file)) << store.notices.first().toStdString();

    // With room again, the next write takes everything that waited.
    store->remember(folderBook("/books/after", 1, 3000));
    store->flush();
    store.store.reset();
    OpenStore again(file);
    EXPECT_EQ(again->find(first.key), first);
    EXPECT_EQ(again->recent(100).size(), 42);
    EXPECT_TRUE(again.notices.isEmpty());
}

TEST(BookStoreFaults, AFileThatCannotBeUsedIsLeftAloneAndTheBooksKeptForTheRun)
{
    ScratchDir dir;
    // A later version's file.
    const QString later = dir.file("later/books.sqlite");
    QDir().mkpath(dir.file("later"));
    writeManyBooks(later, 3);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "later");
        db.setDatabaseName(later);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("PRAGMA user_version = 9");
        db.close();
    }
    QSqlDatabase::removeDatabase("later");
    const QByteArray laterBytes = readBytes(later);

    struct Case {
        const char* name;
        QString file;
    };
    // A folder nobody may write in, not even root.
    const Case cases[] = { { "a folder that cannot be written", "/proc/duofolio-test/books.sqlite" },
        { "a later version's file", later } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenStore store(c.file);
        ASSERT_TRUE(waitUntil([&] { return !store.notices.isEmpty(); }));
        EXPECT_TRUE(store.notices.first().contains(c.file)) << store.notices.first().toStdString();
        const BookRecord book = someBook("/books/a.zip");
        store->remember(book);
        store->flush();
        EXPECT_EQ(store->find(book.key), book);
        EXPECT_EQ(store->recent().size(), 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(store.notices.size(), 1) << "told once";
    }
    EXPECT_EQ(readBytes(later), laterBytes);

    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root; the viewer's own test runs this as another user";
    const QString folder = dir.file("ro");
    QDir().mkpath(folder);
    writeManyBooks(folder + "/books.sqlite", 2);
    const QByteArray bytes = readBytes(folder + "/books.sqlite");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        OpenStore store(folder + "/books.sqlite");
        store->remember(someBook("/books/b.zip"));
        store->flush();
        EXPECT_TRUE(store->find(someBook("/books/b.zip").key));
        ASSERT_TRUE(waitUntil([&] { return !store.notices.isEmpty(); }));
        EXPECT_EQ(store.notices.size(), 1);
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readBytes(folder + "/books.sqlite"), bytes);
}

TEST(BookStoreFaults, TwoUsersOfOneInstalledViewerKeepAStoreEachAndNeitherSeesTheOthers)
{
    // One program under /usr that no user may write beside, two users with homes of their own.
    ScratchDir dir;
    const QString program = QStringLiteral("/usr/lib/duofolio/duofolio");
    const auto placesOf = [&](const QString& user) {
        WorkPlaces::Environment env;
        env.home = dir.file(user);
        QDir().mkpath(env.home);
        const WorkPlaces places = WorkPlaces::decide(program, env, [](const QString&) { return false; });
        places.makeFolders();
        return places;
    };
    const WorkPlaces alice = placesOf("alice"), bob = placesOf("bob");
    const QString aliceFile = alice.bookStorePath(program), bobFile = bob.bookStorePath(program);
    ASSERT_EQ(aliceFile, dir.file("alice/.config/duofolio/books.sqlite"));
    ASSERT_EQ(bobFile, dir.file("bob/.config/duofolio/books.sqlite"));
    EXPECT_EQ(int(QFileInfo(QFileInfo(aliceFile).path()).permissions() & 0x0077), 0)
        << "the folder is the user's alone";

    // Both viewers run at once, each writing its own reading.
    const BookRecord aliceBook = someBook("/shared/vol1.zip", 3), bobBook = someBook("/shared/vol1.zip", 9);
    {
        OpenStore aliceStore(aliceFile, { std::chrono::milliseconds(0) });
        OpenStore bobStore(bobFile, { std::chrono::milliseconds(0) });
        aliceStore->remember(aliceBook);
        bobStore->remember(bobBook);
        bobStore->remember(folderBook("/home/bob/scans", 2, 2000));
        aliceStore->flush();
        bobStore->flush();
        EXPECT_TRUE(aliceStore.notices.isEmpty());
        EXPECT_TRUE(bobStore.notices.isEmpty());
    }
    OpenStore aliceAgain(aliceFile), bobAgain(bobFile);
    EXPECT_EQ(aliceAgain->find(aliceBook.key)->page, 3);
    EXPECT_EQ(bobAgain->find(bobBook.key)->page, 9);
    EXPECT_EQ(aliceAgain->recent().size(), 1) << "nothing of the other user's";
    EXPECT_EQ(bobAgain->recent().size(), 2);
}
