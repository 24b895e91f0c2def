// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QThreadPool>
#include <functional>
#include <future>
#include <memory>

namespace duofolio {

// The one way the viewer works in the background. A runner starts jobs on threads of its own,
// at the UI thread's priority or below it; a job reports to the UI thread through a queued
// signal of an object living there, or through Runner::post; and whoever waits for background
// work waits on a condition the job signals, never by looking again after a while.
//
// Each owner of background work (the read ahead, the thumbnail strip, a book's check or
// unpacking pass) keeps a runner of its own, sized for that work; the destructor waits for the
// jobs started, so a job may use its owner until it returns. A job that waits for something
// must stop waiting once its owner cancels it.
class Runner {
public:
    using Job = std::function<void()>;
    // Lowered: the jobs' threads go below the UI thread (lowerThisThread), so the window keeps
    // a core. Normal: the UI thread's own priority, for work the window is waiting for.
    enum Priority { Normal, Lowered };

    explicit Runner(int maxThreads, Priority priority = Lowered);
    ~Runner(); // waits for the jobs started
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    void start(Job job);
    // Starts `job` and hands its outcome (a value or the exception it threw) to the future.
    template <class T> std::future<T> run(std::function<T()> job)
    {
        auto promise = std::make_shared<std::promise<T>>();
        std::future<T> outcome = promise->get_future();
        start([promise, job = std::move(job)] {
            try {
                promise->set_value(job());
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
        return outcome;
    }
    void waitForDone();
    int maxThreads() const { return mPool.maxThreadCount(); }

    // Lowers the calling thread below the UI thread (at most once per thread; it stays so).
    static void lowerThisThread();
    // The cores the machine offers.
    static int idealThreads();
    // Runs `call` on the thread `receiver` lives on, through its event loop: a queued call. It
    // is dropped when the receiver is gone by then.
    static void post(QObject* receiver, std::function<void()> call);

private:
    Priority mPriority;
    QThreadPool mPool;
};

} // namespace duofolio
