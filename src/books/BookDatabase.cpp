// SPDX-License-Identifier: MIT
#include "books/BookDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace duofolio {
namespace {

// SQLite's result codes for a file that is not a database or is damaged.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

const QString kColumns = QStringLiteral("path, archive, size, modifiedNs, fingerprint, page, pageName, pageCount, "
                                        "pageMode, arrangement, fit, coverAlone, widePageAlone, lastRead");

bool isDamage(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == kSqliteCorrupt || code == kSqliteNotADatabase);
}

QString causeOf(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QCoreApplication::translate("BookStore", "不明なエラー") : text;
}

[[noreturn]] void fail(const QSqlError& error)
{
    throw BookDatabase::Failure { causeOf(error), isDamage(error) };
}

QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        fail(query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        fail(query.lastError());
    return query;
}

void createTable(const QSqlDatabase& db)
{
    run(db,
        QStringLiteral("CREATE TABLE IF NOT EXISTS books ("
                       "path TEXT PRIMARY KEY NOT NULL, archive INTEGER NOT NULL, size INTEGER NOT NULL, "
                       "modifiedNs INTEGER NOT NULL, fingerprint TEXT NOT NULL, page INTEGER NOT NULL, "
                       "pageName TEXT NOT NULL, pageCount INTEGER NOT NULL, pageMode INTEGER NOT NULL, "
                       "arrangement INTEGER NOT NULL, fit INTEGER NOT NULL, coverAlone INTEGER NOT NULL, "
                       "widePageAlone INTEGER NOT NULL, lastRead INTEGER NOT NULL)"));
    run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS booksByFingerprint ON books(fingerprint)"));
    run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS booksByLastRead ON books(lastRead)"));
    run(db, QStringLiteral("PRAGMA user_version = %1").arg(BookDatabase::kVersion));
}

BookRecord recordOf(const QSqlQuery& query)
{
    BookRecord r;
    r.key.path = query.value(0).toString();
    r.key.isArchive = query.value(1).toBool();
    r.key.size = query.value(2).toLongLong();
    r.key.modifiedNs = query.value(3).toLongLong();
    r.key.fingerprint = query.value(4).toString();
    r.page = qMax(0, query.value(5).toInt());
    r.pageName = query.value(6).toString();
    r.pageCount = qMax(0, query.value(7).toInt());
    // A file edited by hand may hold anything: what the viewer does not know takes the start value.
    const int mode = query.value(8).toInt();
    r.pageMode = (mode == kModeL || mode == kModeT) ? PageMode(mode) : kModeR;
    r.arrangement = query.value(9).toInt() == kArrangeH ? kArrangeH : kArrangeW;
    r.fit = query.value(10).toBool();
    r.coverAlone = query.value(11).toBool();
    r.widePageAlone = query.value(12).toBool();
    r.lastRead = query.value(13).toLongLong();
    return r;
}

QString connectionName()
{
    static std::atomic<int> serial { 0 };
    return QStringLiteral("duofolio-books-%1").arg(++serial);
}

// Qt SQL binds a null text as NULL; the table wants text.
QString text(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

bool exists(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

} // namespace

BookDatabase::BookDatabase(const QString& file)
    : mFile(file)
    , mName(connectionName())
{
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mName);
    open();
}

BookDatabase::~BookDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(mName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(mName);
}

void BookDatabase::open()
{
    QString cause;
    bool damaged = false;
    if (openFile(&cause, &damaged))
        return;
    if (damaged) {
        if (setAside(&cause) && openFile(&cause, &damaged)) {
            mOpenNotice = QCoreApplication::translate("BookStore",
                "読んだ本の記録「%1」が壊れていたので、「%2」として残し、新しい記録を始めました。")
                              .arg(mFile, mSetAsideAs);
            return;
        }
    }
    openMemory();
    mOpenNotice = QCoreApplication::translate(
        "BookStore", "読んだ本の記録「%1」を使えません(%2)。今回読んだ本は、終了すると忘れられます。")
                      .arg(mFile, cause);
}

bool BookDatabase::checkFile(QString* cause, bool* damaged, int* version)
{
    *version = 0;
    if (!QFileInfo::exists(mFile))
        return true;
    // Read only: a damaged file, and the log beside it, stay exactly as they were until they
    // are set aside.
    QSqlDatabase db = QSqlDatabase::database(mName, false);
    db.close();
    db.setDatabaseName(mFile);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    const bool opened = db.open();
    db.setConnectOptions();
    if (!opened) {
        *cause = causeOf(db.lastError());
        *damaged = isDamage(db.lastError());
        return false;
    }
    try {
        QSqlQuery query = run(db, QStringLiteral("PRAGMA user_version"));
        *version = query.next() ? query.value(0).toInt() : 0;
        query.finish();
        if (*version > kVersion) {
            db.close();
            *cause = QCoreApplication::translate("BookStore", "新しい版のDuofolioの記録です");
            *damaged = false;
            return false;
        }
        query = run(db, QStringLiteral("PRAGMA quick_check(1)"));
        if (query.next() && query.value(0).toString() != QStringLiteral("ok"))
            throw Failure { query.value(0).toString(), true };
        query.finish();
        // A file of our version must hold our table; anything else in its place is damage.
        if (*version > 0)
            run(db, QStringLiteral("SELECT %1 FROM books LIMIT 0").arg(kColumns)).finish();
    } catch (const Failure& failure) {
        db.close();
        *cause = failure.cause;
        *damaged = failure.damaged || *version > 0;
        return false;
    }
    db.close();
    return true;
}

bool BookDatabase::openFile(QString* cause, bool* damaged)
{
    int version = 0;
    if (!checkFile(cause, damaged, &version))
        return false;
    *damaged = false;
    QSqlDatabase db = QSqlDatabase::database(mName, false);
    db.setDatabaseName(mFile);
    if (!db.open()) {
        *cause = causeOf(db.lastError());
        return false;
    }
    try {
        run(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        run(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
        if (version == 0)
            createTable(db);
    } catch (const Failure& failure) {
        db.close();
        *cause = failure.cause;
        return false;
    }
    mInMemory = false;
    return true;
}

void BookDatabase::openMemory()
{
    QSqlDatabase db = QSqlDatabase::database(mName, false);
    db.close();
    db.setDatabaseName(QStringLiteral(":memory:"));
    mInMemory = true;
    if (!db.open())
        return; // every use fails then, and says why
    try {
        createTable(db);
    } catch (const Failure&) {
    }
}

bool BookDatabase::setAside(QString* cause)
{
    {
        QSqlDatabase db = QSqlDatabase::database(mName, false);
        db.close();
    }
    const QFileInfo info(mFile);
    const QString base = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral("-damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString aside = base + suffix;
    for (int n = 2; exists(aside) || exists(aside + QStringLiteral("-wal")); ++n)
        aside = base + u'-' + QString::number(n) + suffix;
    if (std::rename(QFile::encodeName(mFile).constData(), QFile::encodeName(aside).constData()) != 0) {
        *cause = QCoreApplication::translate("BookStore", "壊れた記録を別の名前にできません: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The log and its index belong to the damaged file: a new file must not take them up.
    for (const QString& part : { QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        if (exists(mFile + part))
            std::rename(QFile::encodeName(mFile + part).constData(), QFile::encodeName(aside + part).constData());
    }
    mSetAsideAs = aside;
    return true;
}

void BookDatabase::startAfresh()
{
    QString cause;
    bool damaged = false;
    if (!mInMemory && setAside(&cause) && openFile(&cause, &damaged)) {
        mOpenNotice = QCoreApplication::translate(
            "BookStore", "読んだ本の記録「%1」が壊れていたので、「%2」として残し、新しい記録を始めました。")
                          .arg(mFile, mSetAsideAs);
        return;
    }
    openMemory();
    mOpenNotice = QCoreApplication::translate(
        "BookStore", "読んだ本の記録「%1」を使えません(%2)。今回読んだ本は、終了すると忘れられます。")
                      .arg(mFile, cause);
}

std::optional<BookRecord> BookDatabase::byPath(const QString& path)
{
    const QSqlDatabase db = QSqlDatabase::database(mName, false);
    QSqlQuery query = run(db, QStringLiteral("SELECT %1 FROM books WHERE path = ?").arg(kColumns), { path });
    if (!query.next())
        return std::nullopt;
    return recordOf(query);
}

std::optional<BookRecord> BookDatabase::byFingerprint(const QString& fingerprint, const QString& exceptPath)
{
    if (fingerprint.isEmpty())
        return std::nullopt;
    const QSqlDatabase db = QSqlDatabase::database(mName, false);
    QSqlQuery query = run(db,
        QStringLiteral("SELECT %1 FROM books WHERE fingerprint = ? AND path <> ? ORDER BY lastRead DESC LIMIT 1")
            .arg(kColumns),
        { fingerprint, exceptPath });
    if (!query.next())
        return std::nullopt;
    return recordOf(query);
}

QList<BookRecord> BookDatabase::newest(int count)
{
    const QSqlDatabase db = QSqlDatabase::database(mName, false);
    QSqlQuery query
        = run(db, QStringLiteral("SELECT %1 FROM books ORDER BY lastRead DESC LIMIT ?").arg(kColumns), { count });
    QList<BookRecord> records;
    while (query.next())
        records << recordOf(query);
    return records;
}

void BookDatabase::write(const QList<BookRecord>& records)
{
    QSqlDatabase db = QSqlDatabase::database(mName, false);
    if (!db.transaction())
        fail(db.lastError());
    try {
        for (const BookRecord& r : records) {
            if (!r.movedFrom.isEmpty() && r.movedFrom != r.key.path)
                run(db, QStringLiteral("DELETE FROM books WHERE path = ?"), { r.movedFrom });
            run(db,
                QStringLiteral("INSERT OR REPLACE INTO books (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(kColumns),
                { r.key.path, r.key.isArchive, r.key.size, r.key.modifiedNs, text(r.key.fingerprint), r.page,
                    text(r.pageName),
                    r.pageCount, int(r.pageMode), int(r.arrangement), r.fit, r.coverAlone, r.widePageAlone,
                    r.lastRead });
        }
        if (!db.commit())
            fail(db.lastError());
    } catch (const Failure&) {
        db.rollback();
        throw;
    }
}

void BookDatabase::clear()
{
    run(QSqlDatabase::database(mName, false), QStringLiteral("DELETE FROM books"));
}

} // namespace duofolio
