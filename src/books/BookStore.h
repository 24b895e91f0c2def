// SPDX-License-Identifier: MIT
#pragma once

#include "books/BookRecord.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <chrono>
#include <memory>
#include <optional>

namespace duofolio {

class BookDatabase;

// The books read, remembered from one run to the next in an SQLite file (BookDatabase): per
// book the page last shown and how it was shown (BookRecord).
//
// The file is used on a thread of the store's own (a database connection belongs to one
// thread), so a write never holds up the window: remember() only hands the record over, and
// the records handed over are written together, in one transaction, at most once per write
// interval (two seconds) and when the store closes. find() and recent() ask that thread and
// wait for its answer, which comes at once unless a write is under way; they answer from what
// was handed over and not yet written as well.
//
// Failures never stop the viewer: a write that fails (a full disk, a folder made read-only)
// keeps its records to try again with the next write, and the file as it was; a damaged file is
// set aside and a new one started; a file that cannot be used leaves the books in memory for
// this run. Each is told once through notice().
class BookStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kRecentCount = 20;
    struct Options {
        std::chrono::milliseconds writeInterval { 2000 };
        // How long find() and recent() wait for the store's thread before they answer
        // "nothing known" (a file locked by another program for that long).
        std::chrono::milliseconds answerWait { 5000 };
    };

    // The store of the file `file` (made when missing): opened on the store's thread.
    explicit BookStore(const QString& file, Options options);
    explicit BookStore(const QString& file);
    ~BookStore() override; // writes what was handed over, then closes the file

    const QString& file() const { return mFile; }

    // The record of this book: under its path when it is the same book there (the same size
    // and time, or the same fingerprint), else the newest record of its fingerprint (a book
    // moved, renamed or copied) with the key asked for and, when the book's old path is gone,
    // movedFrom set to it. Nothing when the book is new.
    std::optional<BookRecord> find(const BookKey& key);
    // Looks the book up on the store's thread now, for a find() of the same key to come (the
    // book after the one being read, made ready ahead): that find() answers at once with what
    // was found, without waiting for the thread, unless a record was handed over or the store
    // cleared since, or the answer is not there yet; then it asks as usual.
    void findAhead(const BookKey& key);
    // Hands the record over to be written (lastRead 0: now). Returns at once.
    void remember(BookRecord record);
    // The newest records, newest first.
    QList<BookRecord> recent(int count = kRecentCount);
    // Forgets every book, in the file too.
    void clear();
    // Writes what was handed over now and waits for it.
    void flush();

    // Transactions written so far (each write of what was handed over is one), for tests.
    int writes();

signals:
    // Something the user must be told, once per cause: a damaged file set aside, a file that
    // cannot be used, writes that fail.
    void notice(const QString& text);

private:
    class Worker;
    struct Ahead;
    template <class T, class Job> T ask(Job job, T fallback);

    QString mFile;
    Options mOptions;
    QThread mThread;
    Worker* mWorker = nullptr;
    std::shared_ptr<Ahead> mAhead; // the look-up ahead, until find() takes it or it goes stale
};

} // namespace duofolio
