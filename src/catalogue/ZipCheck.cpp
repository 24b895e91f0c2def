// SPDX-License-Identifier: MIT
#include "catalogue/ZipCheck.h"

#include "base/Error.h"
#include "base/Runner.h"
#include "catalogue/EntryCheck.h"
#include "catalogue/EntryExtractor.h"
#include "catalogue/ZipReader.h"

#include <QCoreApplication>
#include <algorithm>
#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>

namespace duofolio {

namespace {

constexpr int kMaxWorkers = 8;

enum Verdict : uint8_t { kPending, kPassed, kFailed };

} // namespace

struct ZipCheck::Shared {
    std::shared_ptr<const ZipReader> reader;
    QString tempFolder;
    int count = 0;
    EntryGate gate; // set before the workers start
    EntryLook look; // set before the workers start
    ZipCheck* owner = nullptr; // reports go to it, queued
    std::atomic<bool> reportPending { false };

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
    // Asks the owner to report, unless a report is on its way already (it reads the latest).
    void report();
};

void ZipCheck::Shared::work()
{
    EntryCheck checker;
    bool lowered = false;
    for (;;) {
        if (!lowered && background.load()) {
            Runner::lowerThisThread();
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
                failure = QCoreApplication::translate("ZipCheck", "ZIP の項目を展開できません: %1")
                              .arg(reader->name(entry));
            }
            if (!failure.isEmpty()) {
                int known = firstFailure.load();
                while (entry < known && !firstFailure.compare_exchange_weak(known, entry)) { }
            } else if (look) {
                try {
                    look(entry, checker.checkedBytes());
                } catch (...) {
                    // what a look did not learn is read when the page is
                }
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
                stop(at, QCoreApplication::translate("ZipCheck", "ZIP の項目を書き出せません: %1").arg(name));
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
    report();
}

void ZipCheck::Shared::report()
{
    if (!reportPending.exchange(true))
        Runner::post(owner, [owner = owner] { owner->report(); });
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
    mShared->owner = this;
}

ZipCheck::~ZipCheck()
{
    cancel();
    mRunner.reset(); // waits for the workers, each at most one entry's piece away from stopping
}

void ZipCheck::start()
{
    if (mRunner || mShared->stopped)
        return;
    if (mShared->count == 0) {
        mShared->stopped = true;
        mShared->report();
        return;
    }
    // Every core at the UI thread's priority, until someone waits for what they make.
    const int workers = std::clamp(Runner::idealThreads(), 1, std::min(kMaxWorkers, mShared->count));
    mRunner = std::make_unique<Runner>(workers, Runner::Normal);
    for (int i = 0; i < workers; ++i)
        mRunner->start([shared = mShared.get()] { shared->work(); });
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

void ZipCheck::lowerPriority()
{
    mShared->background.store(true);
}

void ZipCheck::cancel()
{
    {
        const std::lock_guard lock(mShared->mutex);
        mShared->cancelled.store(true);
    }
    mShared->changed.notify_all();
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

void ZipCheck::setEntryLook(EntryLook look)
{
    mShared->look = std::move(look);
}

void ZipCheck::report()
{
    mShared->reportPending = false;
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
        emit finished();
    }
}

} // namespace duofolio
