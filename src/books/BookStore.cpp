// SPDX-License-Identifier: MIT
#include "books/BookStore.h"

#include "books/BookDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

namespace duofolio {
namespace {

// The record under a book's path is about that book: a folder's always; an archive's while the
// archive has the size and time remembered, or, rewritten, the same fingerprint.
bool sameBook(const BookKey& remembered, const BookKey& key)
{
    if (remembered.isArchive != key.isArchive)
        return false;
    if (!key.isArchive)
        return true;
    if (remembered.size == key.size && remembered.modifiedNs == key.modifiedNs)
        return true;
    return !key.fingerprint.isEmpty() && key.fingerprint == remembered.fingerprint;
}

bool isNewer(const std::optional<BookRecord>& a, const std::optional<BookRecord>& b)
{
    return a && (!b || a->lastRead > b->lastRead);
}

} // namespace

// Everything the store does with its file, on the store's thread.
class BookStore::Worker : public QObject {
public:
    Worker(BookStore* store, QString file, Options options)
        : mStore(store)
        , mFile(std::move(file))
        , mOptions(options)
    {
    }

    void open()
    {
        mTimer = new QTimer(this);
        mTimer->setSingleShot(true);
        connect(mTimer, &QTimer::timeout, this, [this] { writeNow(); });
        mDb = std::make_unique<BookDatabase>(mFile);
        tell(mDb->openNotice());
    }

    void close()
    {
        writeNow();
        mTimer->stop();
        mDb.reset();
    }

    std::optional<BookRecord> find(const BookKey& key)
    {
        std::optional<BookRecord> found = underPath(key.path);
        if (found && sameBook(found->key, key)) {
            found->movedFrom.clear();
        } else {
            found = byFingerprint(key);
            if (!found)
                return std::nullopt;
            const QFileInfo old(found->key.path);
            found->movedFrom = old.exists() || old.isSymLink() ? QString() : found->key.path;
        }
        found->key = key;
        return found;
    }

    void remember(BookRecord record)
    {
        // Two books read within one millisecond still come one after the other.
        if (record.lastRead == 0)
            record.lastRead = std::max(QDateTime::currentMSecsSinceEpoch(), mLastRead + 1);
        mLastRead = std::max(mLastRead, record.lastRead);
        if (const auto old = mPending.constFind(record.key.path); old != mPending.cend() && record.movedFrom.isEmpty())
            record.movedFrom = old->movedFrom;
        if (!record.movedFrom.isEmpty()) {
            mPending.remove(record.movedFrom);
            mGone.insert(record.movedFrom);
        }
        mGone.remove(record.key.path);
        mPending.insert(record.key.path, record);
        if (mTimer->isActive())
            return;
        const qint64 interval = mOptions.writeInterval.count();
        mTimer->start(mSinceWrite.isValid() ? std::max<qint64>(0, interval - mSinceWrite.elapsed()) : 0);
    }

    QList<BookRecord> recent(int count)
    {
        QList<BookRecord> records = mPending.values();
        const QList<BookRecord> stored = guarded(
            [&] { return mDb->newest(count + int(mGone.size()) + int(mPending.size())); }, QList<BookRecord>());
        for (const BookRecord& r : stored) {
            if (!mPending.contains(r.key.path) && !mGone.contains(r.key.path))
                records << r;
        }
        std::stable_sort(records.begin(), records.end(),
            [](const BookRecord& a, const BookRecord& b) { return a.lastRead > b.lastRead; });
        return records.mid(0, count);
    }

    void clear()
    {
        mPending.clear();
        mGone.clear();
        guarded([&] {
            mDb->clear();
            return true;
        }, false);
    }

    void writeNow()
    {
        mTimer->stop();
        if (mPending.isEmpty())
            return;
        mSinceWrite.start();
        try {
            write();
        } catch (const BookDatabase::Failure& failure) {
            if (!failure.damaged) {
                tellWriteFailure(failure.cause);
                return;
            }
            mDb->startAfresh();
            tell(mDb->openNotice());
            try {
                write();
            } catch (const BookDatabase::Failure& again) {
                tellWriteFailure(again.cause);
            }
        }
    }

    int writes() const { return mWrites; }

private:
    void write()
    {
        mDb->write(mPending.values());
        mPending.clear();
        mGone.clear();
        ++mWrites;
    }

    std::optional<BookRecord> underPath(const QString& path)
    {
        if (const auto pending = mPending.constFind(path); pending != mPending.cend())
            return *pending;
        if (mGone.contains(path))
            return std::nullopt;
        return guarded([&] { return mDb->byPath(path); }, std::optional<BookRecord>());
    }

    std::optional<BookRecord> byFingerprint(const BookKey& key)
    {
        if (key.fingerprint.isEmpty())
            return std::nullopt;
        std::optional<BookRecord> best;
        for (const BookRecord& r : std::as_const(mPending)) {
            if (r.key.fingerprint == key.fingerprint && r.key.path != key.path && isNewer(r, best))
                best = r;
        }
        const std::optional<BookRecord> stored
            = guarded([&] { return mDb->byFingerprint(key.fingerprint, key.path); }, std::optional<BookRecord>());
        if (stored && !mPending.contains(stored->key.path) && !mGone.contains(stored->key.path)
            && isNewer(stored, best))
            best = stored;
        return best;
    }

    // A read of the file; when it fails, `fallback` (a damaged file is set aside first).
    template <class Read, class T> T guarded(Read read, T fallback)
    {
        try {
            return read();
        } catch (const BookDatabase::Failure& failure) {
            if (failure.damaged) {
                mDb->startAfresh();
                tell(mDb->openNotice());
            }
            return fallback;
        }
    }

    void tellWriteFailure(const QString& cause)
    {
        // A store kept in memory was already told about; a write fails there only with it.
        if (mToldWriteFailure || mDb->inMemory())
            return;
        mToldWriteFailure = true;
        tell(QCoreApplication::translate("BookStore", "読んだ本の記録「%1」に書き込めません(%2)。表示はこのまま続けます。書き込めるまで、読んだ位置は"
                "この回のあいだだけ覚えています。")
                 .arg(mFile, cause));
    }

    void tell(const QString& text)
    {
        if (text.isEmpty())
            return;
        BookStore* store = mStore;
        QMetaObject::invokeMethod(store, [store, text] { emit store->notice(text); }, Qt::QueuedConnection);
    }

    BookStore* mStore;
    QString mFile;
    Options mOptions;
    std::unique_ptr<BookDatabase> mDb;
    QHash<QString, BookRecord> mPending; // handed over, not written yet, by path
    QSet<QString> mGone; // paths whose records go with the next write (books moved away)
    QTimer* mTimer = nullptr;
    QElapsedTimer mSinceWrite;
    int mWrites = 0;
    qint64 mLastRead = 0; // the latest time of reading handed over
    bool mToldWriteFailure = false;
};

BookStore::BookStore(const QString& file)
    : BookStore(file, Options {})
{
}

BookStore::BookStore(const QString& file, Options options)
    : mFile(file)
    , mOptions(options)
    , mWorker(new Worker(this, file, options))
{
    mThread.setObjectName(QStringLiteral("duofolio-books"));
    mWorker->moveToThread(&mThread);
    mThread.start();
    Worker* worker = mWorker;
    QMetaObject::invokeMethod(worker, [worker] { worker->open(); }, Qt::QueuedConnection);
}

BookStore::~BookStore()
{
    Worker* worker = mWorker;
    QMetaObject::invokeMethod(worker, [worker] { worker->close(); }, Qt::BlockingQueuedConnection);
    mThread.quit();
    mThread.wait();
    delete mWorker;
}

template <class T, class Job> T BookStore::ask(Job job, T fallback)
{
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> answer = promise->get_future();
    Worker* worker = mWorker;
    QMetaObject::invokeMethod(
        worker, [worker, promise, job] { promise->set_value(job(*worker)); }, Qt::QueuedConnection);
    if (answer.wait_for(mOptions.answerWait) != std::future_status::ready)
        return fallback;
    return answer.get();
}

// A look-up made ahead: its answer is set on the store's thread.
struct BookStore::Ahead {
    BookKey key;
    std::mutex lock;
    bool answered = false;
    std::optional<BookRecord> record;
};

void BookStore::findAhead(const BookKey& key)
{
    auto ahead = std::make_shared<Ahead>();
    ahead->key = key;
    mAhead = ahead;
    Worker* worker = mWorker;
    QMetaObject::invokeMethod(
        worker,
        [worker, ahead] {
            std::optional<BookRecord> found = worker->find(ahead->key);
            const std::lock_guard<std::mutex> hold(ahead->lock);
            ahead->record = std::move(found);
            ahead->answered = true;
        },
        Qt::QueuedConnection);
}

std::optional<BookRecord> BookStore::find(const BookKey& key)
{
    if (const std::shared_ptr<Ahead> ahead = std::exchange(mAhead, nullptr); ahead && ahead->key == key) {
        const std::lock_guard<std::mutex> hold(ahead->lock);
        if (ahead->answered)
            return ahead->record;
    }
    return ask([key](Worker& w) { return w.find(key); }, std::optional<BookRecord>());
}

void BookStore::remember(BookRecord record)
{
    mAhead.reset(); // what was looked up ahead may be what this record changes
    Worker* worker = mWorker;
    QMetaObject::invokeMethod(
        worker, [worker, record = std::move(record)] { worker->remember(record); }, Qt::QueuedConnection);
}

QList<BookRecord> BookStore::recent(int count)
{
    return ask([count](Worker& w) { return w.recent(count); }, QList<BookRecord>());
}

void BookStore::clear()
{
    mAhead.reset();
    ask([](Worker& w) {
        w.clear();
        return true;
    }, false);
}

void BookStore::flush()
{
    ask([](Worker& w) {
        w.writeNow();
        return true;
    }, false);
}

int BookStore::writes()
{
    return ask([](Worker& w) { return w.writes(); }, -1);
}

} // namespace duofolio
