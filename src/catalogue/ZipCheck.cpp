// SPDX-License-Identifier: MIT
#include "catalogue/ZipCheck.h"

#include "base/Error.h"
#include "catalogue/EntryCheck.h"
#include "catalogue/EntryExtractor.h"
#include "catalogue/ZipReader.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

namespace duofolio {

namespace {

constexpr int kWorkerNice = 10;
constexpr int kMaxWorkers = 8;

enum Verdict : uint8_t { kPending, kPassed, kFailed };

} // namespace

struct ZipCheck::Shared {
    std::shared_ptr<const ZipReader> reader;
    QString tempFolder;
    int count = 0;
    EntryGate gate; // set before the workers start

    std::atomic<bool> cancelled { false };
    std::atomic<bool> background { false }; // the workers may yield to the UI thread now
    std::atomic<int> next { 0 }; // the next entry a worker takes
    std::atomic<int> firstFailure { INT_MAX }; // the lowest entry known to fail its inflate
    std::atomic<int> recorded { 0 };

    mutable std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex:
    std::vector<uint8_t> verdicts;
    std::map<int, QString> failures;
    bool stopped = false; // every entry recorded, or one failed
    int failedAt = -1;
    QString error;
    QString lastCopyPath;

    void work();
    void record(int entry, const QString& failure);
    void stop(int entry, const QString& failure);
};

void ZipCheck::Shared::work()
{
    EntryCheck checker;
    bool lowered = false;
    for (;;) {
        if (!lowered && background.load()) {
            // A thread that may not be lowered just runs as it is.
            setpriority(PRIO_PROCESS, id_t(gettid()), kWorkerNice);
            lowered = true;
        }
        const int entry = next.fetch_add(1);
        if (entry >= count || cancelled.load() || entry > firstFailure.load())
            return;
        if (gate)
            gate(entry, cancelled);
        if (cancelled.load())
            return;
        QString failure;
        // A repeated name stands for its first entry, checked (and recorded) before it.
        if (reader->indexOf(reader->name(entry)) == entry) {
            try {
                if (!checker.check(*reader, entry, &cancelled))
                    return;
            } catch (const Error& e) {
                failure = e.message();
            } catch (const std::exception& e) {
                failure = QString::fromLocal8Bit(e.what());
            } catch (...) {
                failure = QStringLiteral("ZIP の項目を展開できません: %1").arg(reader->name(entry));
            }
            if (!failure.isEmpty()) {
                int known = firstFailure.load();
                while (entry < known && !firstFailure.compare_exchange_weak(known, entry)) { }
            }
        }
        record(entry, failure);
    }
}

void ZipCheck::Shared::record(int entry, const QString& failure)
{
    {
        const std::lock_guard lock(mutex);
        verdicts[size_t(entry)] = failure.isEmpty() ? kPassed : kFailed;
        if (!failure.isEmpty())
            failures[entry] = failure;
        // Whoever finds the next entries in order decided records them; the copies' places are
        // made in archive order, as the copies themselves would be.
        int at = recorded.load();
        while (!stopped && at < count && verdicts[size_t(at)] != kPending) {
            const QString& name = reader->name(at);
            QString path;
            try {
                path = EntryExtractor::prepare(reader->name(reader->indexOf(name)), tempFolder);
            } catch (const Error& e) {
                stop(at, e.message());
                break;
            } catch (const std::exception& e) {
                stop(at, QString::fromLocal8Bit(e.what()));
                break;
            } catch (...) {
                stop(at, QStringLiteral("ZIP の項目を書き出せません: %1").arg(name));
                break;
            }
            if (verdicts[size_t(at)] == kFailed) {
                stop(at, failures[at]);
                break;
            }
            lastCopyPath = path;
            recorded.store(++at);
        }
        if (at == count)
            stopped = true;
    }
    changed.notify_all();
}

void ZipCheck::Shared::stop(int entry, const QString& failure)
{
    stopped = true;
    failedAt = entry;
    error = failure;
    int known = firstFailure.load();
    while (entry < known && !firstFailure.compare_exchange_weak(known, entry)) { }
}

ZipCheck::ZipCheck(std::shared_ptr<const ZipReader> reader, const QString& tempFolder, QObject* parent)
    : QObject(parent)
    , mShared(std::make_unique<Shared>())
{
    mShared->reader = std::move(reader);
    mShared->tempFolder = tempFolder;
    mShared->count = mShared->reader->count();
    mShared->verdicts.assign(size_t(mShared->count), kPending);
}

ZipCheck::~ZipCheck()
{
    cancel();
    for (std::thread& worker : mWorkers)
        worker.join();
}

void ZipCheck::start()
{
    if (!mWorkers.empty() || mShared->stopped)
        return;
    if (mShared->count == 0) {
        mShared->stopped = true;
    } else {
        const int workers = std::clamp(QThread::idealThreadCount(), 1, std::min(kMaxWorkers, mShared->count));
        for (int i = 0; i < workers; ++i)
            mWorkers.emplace_back([shared = mShared.get()] { shared->work(); });
    }
    // Reports need an event loop; a caller that only waits has none to give.
    if (QAbstractEventDispatcher::instance(thread())) {
        mTimer = new QTimer(this);
        mTimer->setInterval(kProgressMs);
        connect(mTimer, &QTimer::timeout, this, &ZipCheck::poll);
        mTimer->start();
    }
}

bool ZipCheck::waitFor(int entries)
{
    std::unique_lock lock(mShared->mutex);
    mShared->changed.wait(lock,
        [&] { return mShared->recorded.load() >= entries || mShared->stopped || mShared->cancelled.load(); });
    const bool passed = mShared->recorded.load() >= entries && !mShared->cancelled.load();
    mShared->background.store(true);
    return passed;
}

void ZipCheck::waitForEnd()
{
    waitFor(mShared->count);
}

void ZipCheck::cancel()
{
    {
        const std::lock_guard lock(mShared->mutex);
        mShared->cancelled.store(true);
    }
    mShared->changed.notify_all();
    if (mTimer)
        mTimer->stop();
}

int ZipCheck::count() const
{
    return mShared->count;
}

int ZipCheck::checked() const
{
    return mShared->recorded.load();
}

bool ZipCheck::isFinished() const
{
    const std::lock_guard lock(mShared->mutex);
    return mShared->stopped && !mShared->cancelled.load();
}

bool ZipCheck::isCancelled() const
{
    return mShared->cancelled.load();
}

int ZipCheck::failedEntry() const
{
    const std::lock_guard lock(mShared->mutex);
    return mShared->failedAt;
}

QString ZipCheck::error() const
{
    const std::lock_guard lock(mShared->mutex);
    return mShared->error;
}

QString ZipCheck::lastCopyPath() const
{
    const std::lock_guard lock(mShared->mutex);
    return mShared->lastCopyPath;
}

void ZipCheck::setEntryGate(EntryGate gate)
{
    mShared->gate = std::move(gate);
}

void ZipCheck::poll()
{
    if (isCancelled() || mFinishReported)
        return;
    const bool finishedNow = isFinished();
    const int now = checked();
    if (now != mReported) {
        mReported = now;
        emit progressed(now, count());
    }
    if (finishedNow && !isCancelled()) {
        mFinishReported = true;
        mTimer->stop();
        emit finished();
    }
}

} // namespace duofolio
