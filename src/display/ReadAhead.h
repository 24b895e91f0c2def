// SPDX-License-Identifier: MIT
#pragma once

#include <QThreadPool>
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
class ReadAhead {
public:
    using Job = std::function<void()>;

    explicit ReadAhead(int threads = defaultThreads());
    ~ReadAhead(); // drops the queued jobs and waits for the running ones
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The pages wanted now, most wanted first. Queued jobs for other keys are dropped (a job
    // already running finishes); a key that is not queued or running yet is queued.
    void want(std::vector<std::pair<int, Job>> jobs);
    void dropAll();
    // A page is needed on screen now. A job queued for it is dropped and false returned: the
    // caller reads the page itself. A job running for it is waited for, and true returned.
    bool settle(int key);
    // Waits until no job is queued or running. Jobs held back (setHeld) do not count.
    void waitIdle();
    // While held, jobs are queued but none starts.
    void setHeld(bool held);
    // The keys queued or running, most wanted first.
    std::vector<int> pending() const;

    // One worker less than the cores (the UI thread keeps one), at least one, at most two.
    static int defaultThreads();

private:
    struct Record;
    void submit(const std::shared_ptr<Record>& record);
    void run(const std::shared_ptr<Record>& record);
    // Drops a record that has not started; returns false for one that is running.
    bool dropLocked(const std::shared_ptr<Record>& record);

    mutable std::mutex mMutex;
    std::condition_variable mDone;
    std::vector<std::shared_ptr<Record>> mRecords; // held, queued or running, most wanted first
    bool mHeld = false;
    QThreadPool mPool;
};

} // namespace duofolio
