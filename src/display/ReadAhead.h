// SPDX-License-Identifier: MIT
#pragma once

#include "base/Runner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace duofolio {

// Pages read ahead on worker threads of their own, below the UI thread's priority, so the UI
// thread keeps a core and a turn of the page never waits behind them. A job reads one page,
// named by its key, and keeps it where it likes; a job's failures are its own business (a page
// that cannot be read is simply not kept, and fails again when it is shown).
//
// Jobs start a moment after they are wished for (kQuietAfterWish), so that the display that
// wished for them has its picture up before the workers begin to move hundreds of MiB.
//
// Besides pages, jobs may make spreads ready from pages (keyed by the index the spread begins
// at, apart from the pages' keys). Jobs start in the order they were wished for; a spread's job
// still queued when it is wished for again goes behind the pages wished for with it, so when it
// starts, every page job wished for before it has started too (see waitForPage).
class ReadAhead {
public:
    using Job = std::function<void()>;
    struct Wish {
        enum Kind { Page, Spread };
        int key = 0;
        Job job;
        Kind kind = Page;
    };

    explicit ReadAhead(int threads = defaultThreads());
    ~ReadAhead(); // drops the queued jobs and waits for the running ones
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The pages wanted now, most wanted first. Queued jobs for other keys are dropped, and a job
    // already running for one is told it is abandoned (abandoned()): it finishes, stopping
    // early where it can. A key that is not queued or running yet is queued.
    void want(std::vector<std::pair<int, Job>> jobs);
    // The same with spreads' jobs among the pages'. Without `quiet` the jobs start at once, not
    // after kQuietAfterWish (no picture is being put up meanwhile).
    void wantJobs(std::vector<Wish> wishes, bool quiet = true);
    // Drops every queued job (the list changed). The jobs running finish apart, abandoned: no
    // wish, settle or waitForPage takes them for a job of its key; waitIdle and the end still
    // wait for them.
    void dropAll();
    // Inside a job: the flag set once the job is abandoned (a decode under way stops at it,
    // DecodeControl); outside one, nullptr.
    static const std::atomic_bool* abandoned();
    // Jobs told they were abandoned while they ran, since the read ahead was made.
    int abandonedCount() const;
    // Times settle() waited for a job under way, since the read ahead was made.
    int waits() const;
    // A page is needed on screen now. A job queued for it is dropped and false returned: the
    // caller reads the page itself. A job running for it is waited for, and true returned; but
    // at most for `patience`: a job still running then (a worker the machine gives little time,
    // being below everyone else) is left to finish, false is returned, and the caller reads the
    // page itself rather than wait on it.
    bool settle(int key, std::chrono::milliseconds patience = std::chrono::milliseconds::max());
    // For a spread's job: waits while the page's job runs, or is about to (a worker has taken
    // it up). Returns false when that job is still in the pool's queue (not to be waited for:
    // the pool may have no other thread to start it).
    bool waitForPage(int key);
    // Waits until no job is queued or running. Jobs held back (setHeld) do not count.
    void waitIdle();
    // While held, jobs are queued but none starts.
    void setHeld(bool held);
    // The pages' keys queued or running, most wanted first.
    std::vector<int> pending() const;
    // The spreads' keys queued or running, most wanted first.
    std::vector<int> pendingSpreads() const;
    // Whether a job for the key has begun and not ended.
    bool isRunning(int key, Wish::Kind kind) const;
    // Runs a job on a worker, outside the wishes: never dropped, not waited for but by the end.
    // (Memory let go there is let go off the caller's thread.)
    void runLater(Job job);

    // One worker less than the cores (the UI thread keeps one), at least one, at most two.
    static int defaultThreads();
    // Jobs wished for start no sooner than this after the wish: the display that wished for
    // them puts its picture up first, without workers moving hundreds of MiB beside it.
    static constexpr std::chrono::milliseconds kQuietAfterWish { 50 };

private:
    struct Record;
    void submit(const std::shared_ptr<Record>& record);
    void run(const std::shared_ptr<Record>& record);
    // Drops a record that has not started; returns false for one that is running.
    bool dropLocked(const std::shared_ptr<Record>& record);
    // The same, and one that is running is told it is abandoned.
    bool abandonLocked(const std::shared_ptr<Record>& record);

    mutable std::mutex mMutex;
    std::condition_variable mDone;
    std::vector<std::shared_ptr<Record>> mRecords; // held, queued or running, most wanted first
    std::vector<std::shared_ptr<Record>> mSetApart; // running still when dropAll() was called
    std::vector<int> keysOf(Wish::Kind kind) const;
    bool mHeld = false;
    int mAbandoned = 0;
    int mWaits = 0;
    std::chrono::steady_clock::time_point mQuietUntil; // see kQuietAfterWish
    Runner mRunner; // below the UI thread
};

} // namespace duofolio
