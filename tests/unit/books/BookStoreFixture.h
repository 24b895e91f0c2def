// SPDX-License-Identifier: MIT
#pragma once

#include "books/BookStore.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>

namespace duofolio::test {

// A record with something other than the start value in every field.
inline BookRecord someBook(const QString& path, int page = 7, qint64 lastRead = 1000)
{
    BookRecord r;
    r.key = { path, true, 123456, 789, QStringLiteral("1:abc") };
    r.page = page;
    r.pageName = QStringLiteral("p%1.jpg").arg(page);
    r.pageCount = 24;
    r.pageMode = kModeL;
    r.arrangement = kArrangeH;
    r.fit = true;
    r.coverAlone = true;
    r.widePageAlone = true;
    r.lastRead = lastRead;
    return r;
}

// A folder's record.
inline BookRecord folderBook(const QString& path, int page, qint64 lastRead)
{
    BookRecord r;
    r.key = { path, false, -1, 0, {} };
    r.page = page;
    r.pageName = QStringLiteral("%1.png").arg(page);
    r.pageCount = 30;
    r.lastRead = lastRead;
    return r;
}

// Delivers events until `done` holds; false when it did not within a generous bound.
inline bool waitUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(30000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// A store with its notices collected.
struct OpenStore {
    explicit OpenStore(const QString& file, BookStore::Options options = {})
        : store(std::make_unique<BookStore>(file, options))
    {
        QObject::connect(store.get(), &BookStore::notice, [this](const QString& text) { notices << text; });
        // The first answer comes once the file is open; its notice follows on this thread.
        store->writes();
        QCoreApplication::processEvents();
    }
    BookStore* operator->() { return store.get(); }
    std::unique_ptr<BookStore> store;
    QStringList notices;
};

// One value of the file, read through a connection of the test's own.
inline QString pragmaOf(const QString& file, const QString& pragma)
{
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-look"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("PRAGMA ") + pragma) && query.next())
                value = query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-look"));
    return value;
}

} // namespace duofolio::test
