// SPDX-License-Identifier: MIT
#pragma once

#include "books/BookRecord.h"

#include <QList>
#include <QString>
#include <optional>

namespace duofolio {

// The SQLite file of the books read (Qt SQL), used from one thread: the one that made it.
//
// Opening it makes the file and its table when they are missing, in write-ahead-log mode, and
// checks it. A file that is not a database, or a damaged one, is set aside under a new name
// beside it (never deleted), together with its log, and a new file is started. A file that
// cannot be used (a read-only folder, a file the user may not write, a newer program's file)
// is left as it is, and the books are kept in memory for this run instead. Either way
// openNotice() says what happened.
class BookDatabase {
public:
    // Why a read or write failed. `damaged`: the file turned out to be damaged.
    struct Failure {
        QString cause;
        bool damaged = false;
    };

    // The table's layout; a file of a later version is left alone.
    static constexpr int kVersion = 1;

    explicit BookDatabase(const QString& file);
    ~BookDatabase();
    BookDatabase(const BookDatabase&) = delete;
    BookDatabase& operator=(const BookDatabase&) = delete;

    const QString& file() const { return mFile; }
    // True when the books are kept in memory only (the file could not be used).
    bool inMemory() const { return mInMemory; }
    // What the user must be told about opening the file; empty when all went well.
    const QString& openNotice() const { return mOpenNotice; }
    // Where a damaged file was set aside; empty when none was.
    const QString& setAsideAs() const { return mSetAsideAs; }

    // The record under exactly this path.
    std::optional<BookRecord> byPath(const QString& path);
    // The newest record of that fingerprint (not empty), other than the one under `exceptPath`.
    std::optional<BookRecord> byFingerprint(const QString& fingerprint, const QString& exceptPath);
    // The `count` newest records, newest first.
    QList<BookRecord> newest(int count);
    // Writes the records in one transaction (each replaces the record under its path, and the
    // one under its movedFrom path goes); throws Failure, everything then as it was.
    void write(const QList<BookRecord>& records);
    // Removes every record; throws Failure.
    void clear();
    // The file turned out damaged while in use: it is set aside and a new one started (or the
    // books kept in memory when that fails); openNotice() then says so.
    void startAfresh();

private:
    void open();
    bool checkFile(QString* cause, bool* damaged, int* version);
    bool openFile(QString* cause, bool* damaged);
    void openMemory();
    bool setAside(QString* cause);

    QString mFile;
    QString mName; // the Qt SQL connection's name
    bool mInMemory = false;
    QString mOpenNotice;
    QString mSetAsideAs;
};

} // namespace duofolio
