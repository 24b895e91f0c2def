// SPDX-License-Identifier: MIT
#include "display/ReadAhead.h"

#include <algorithm>

namespace duofolio {

struct ReadAhead::Record {
    enum State { Held, Queued, Running };
    int key = 0;
    Wish::Kind kind = Wish::Page;
    Job job;
    State state = Held;
    bool takenUp = false; // a worker has it: it begins once the quiet after the wish is over
    bool dropped = false;
    std::atomic_bool abandoned { false }; // no longer wished for while it ran
};

namespace {
thread_local const std::atomic_bool* tAbandoned = nullptr; // of the job running on this thread
} // namespace

const std::atomic_bool* ReadAhead::abandoned()
{
    return tAbandoned;
}

int ReadAhead::abandonedCount() const
{
    std::lock_guard lock(mMutex);
    return mAbandoned;
}

int ReadAhead::waits() const
{
    std::lock_guard lock(mMutex);
    return mWaits;
}

ReadAhead::ReadAhead(int threads)
    : mRunner(threads, Runner::Lowered)
{
}

ReadAhead::~ReadAhead()
{
    dropAll();
    mRunner.waitForDone();
}

int ReadAhead::defaultThreads()
{
    return std::clamp(Runner::idealThreads() - 1, 1, 2);
}

void ReadAhead::want(std::vector<std::pair<int, Job>> jobs)
{
    std::vector<Wish> wishes;
    wishes.reserve(jobs.size());
    for (auto& [key, job] : jobs)
        wishes.push_back({ key, std::move(job), Wish::Page });
    wantJobs(std::move(wishes));
}

void ReadAhead::wantJobs(std::vector<Wish> wishes, bool quiet)
{
    std::lock_guard lock(mMutex);
    mQuietUntil = std::chrono::steady_clock::now() + (quiet ? kQuietAfterWish : std::chrono::milliseconds(0));
    mDone.notify_all(); // jobs waiting out an earlier quiet look at the new one
    // The records in the order of the wish, then the running ones no longer wished for.
    std::vector<std::shared_ptr<Record>> records;
    for (auto& wish : wishes) {
        auto known = std::find_if(mRecords.begin(), mRecords.end(),
            [&wish](const auto& r) { return r->key == wish.key && r->kind == wish.kind; });
        // A spread's job not started yet starts again behind the pages wished for before it.
        if (known != mRecords.end() && wish.kind == Wish::Spread && wish.job && dropLocked(*known)) {
            mRecords.erase(known);
            known = mRecords.end();
        }
        if (known != mRecords.end()) {
            records.push_back(*known);
            mRecords.erase(known);
        } else if (wish.job) {
            auto record = std::make_shared<Record>();
            record->key = wish.key;
            record->kind = wish.kind;
            record->job = std::move(wish.job);
            records.push_back(record);
            if (!mHeld)
                submit(record);
        }
    }
    for (const auto& record : mRecords)
        if (!abandonLocked(record))
            records.push_back(record);
    mRecords = std::move(records);
}

void ReadAhead::dropAll()
{
    std::lock_guard lock(mMutex);
    // A job running goes on, set apart: what it reads is of no use to a wish or a wait to come.
    for (const auto& record : mRecords)
        if (!abandonLocked(record))
            mSetApart.push_back(record);
    mRecords.clear();
    mDone.notify_all(); // a spread's job waiting for one of them waits no more
}

bool ReadAhead::settle(int key, std::chrono::milliseconds patience)
{
    std::unique_lock lock(mMutex);
    const auto it = std::find_if(mRecords.begin(), mRecords.end(),
        [key](const auto& r) { return r->key == key && r->kind == Wish::Page; });
    if (it == mRecords.end())
        return false;
    const std::shared_ptr<Record> record = *it;
    if (dropLocked(record)) {
        mRecords.erase(it);
        return false;
    }
    ++mWaits;
    const auto finished
        = [&] { return std::find(mRecords.begin(), mRecords.end(), record) == mRecords.end(); };
    if (patience == std::chrono::milliseconds::max()) {
        mDone.wait(lock, finished);
        return true;
    }
    return mDone.wait_for(lock, patience, finished);
}

bool ReadAhead::waitForPage(int key)
{
    std::unique_lock lock(mMutex);
    const auto it = std::find_if(mRecords.begin(), mRecords.end(),
        [key](const auto& r) { return r->key == key && r->kind == Wish::Page; });
    if (it == mRecords.end())
        return true;
    const std::shared_ptr<Record> record = *it;
    // A job a worker has taken up begins at the end of the same quiet as the caller's, perhaps
    // a moment after it: waited for too. One still in the pool's queue is not.
    if (record->state != Record::Running && !record->takenUp)
        return false;
    mDone.wait(lock, [&] { return std::find(mRecords.begin(), mRecords.end(), record) == mRecords.end(); });
    return true;
}

void ReadAhead::waitIdle()
{
    std::unique_lock lock(mMutex);
    mDone.wait(lock, [this] {
        return mSetApart.empty() && std::none_of(mRecords.begin(), mRecords.end(), [](const auto& r) {
            return r->state != Record::Held;
        });
    });
}

void ReadAhead::setHeld(bool held)
{
    std::lock_guard lock(mMutex);
    mHeld = held;
    if (!held)
        for (const auto& record : mRecords)
            if (record->state == Record::Held)
                submit(record);
}

std::vector<int> ReadAhead::pending() const
{
    std::lock_guard lock(mMutex);
    return keysOf(Wish::Page);
}

std::vector<int> ReadAhead::pendingSpreads() const
{
    std::lock_guard lock(mMutex);
    return keysOf(Wish::Spread);
}

bool ReadAhead::isRunning(int key, Wish::Kind kind) const
{
    std::lock_guard lock(mMutex);
    return std::any_of(mRecords.begin(), mRecords.end(), [&](const auto& r) {
        return r->key == key && r->kind == kind && r->state == Record::Running;
    });
}

std::vector<int> ReadAhead::keysOf(Wish::Kind kind) const
{
    std::vector<int> keys;
    for (const auto& record : mRecords)
        if (record->kind == kind)
            keys.push_back(record->key);
    return keys;
}

void ReadAhead::runLater(Job job)
{
    mRunner.start(std::move(job));
}

void ReadAhead::submit(const std::shared_ptr<Record>& record)
{
    record->state = Record::Queued;
    mRunner.start([this, record] { run(record); });
}

void ReadAhead::run(const std::shared_ptr<Record>& record)
{
    {
        std::unique_lock lock(mMutex);
        record->takenUp = true;
        // Not before the display that wished for it has put its picture up: a worker reading and
        // composing hundreds of MiB meanwhile slows the UI thread's own painting.
        mDone.wait_until(lock, mQuietUntil, [&] { return record->dropped; });
        if (record->dropped)
            return;
        record->state = Record::Running;
    }
    tAbandoned = &record->abandoned;
    try {
        record->job();
    } catch (...) {
        // A page read ahead that fails (or stops, abandoned) is not kept; showing it reports
        // the failure.
    }
    tAbandoned = nullptr;
    std::lock_guard lock(mMutex);
    record->job = nullptr;
    std::erase(mRecords, record);
    std::erase(mSetApart, record);
    mDone.notify_all();
}

bool ReadAhead::abandonLocked(const std::shared_ptr<Record>& record)
{
    if (dropLocked(record))
        return true;
    if (!record->abandoned.exchange(true))
        ++mAbandoned;
    return false;
}

bool ReadAhead::dropLocked(const std::shared_ptr<Record>& record)
{
    if (record->state == Record::Running)
        return false;
    record->dropped = true;
    record->job = nullptr;
    mDone.notify_all(); // a job waiting to start ends at once
    return true;
}

} // namespace duofolio
