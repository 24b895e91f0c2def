// SPDX-License-Identifier: MIT
#include "base/Runner.h"

#include <QThread>
#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace duofolio {

Runner::Runner(int maxThreads, Priority priority)
    : mPriority(priority)
{
    mPool.setMaxThreadCount(std::max(1, maxThreads));
    if (priority == Lowered)
        mPool.setThreadPriority(QThread::LowPriority);
}

Runner::~Runner()
{
    mPool.waitForDone();
}

void Runner::start(Job job)
{
    mPool.start([job = std::move(job), lowered = mPriority == Lowered]() mutable {
        if (lowered)
            lowerThisThread();
        job();
        job = nullptr; // what it holds goes here, on the worker
    });
}

void Runner::waitForDone()
{
    mPool.waitForDone();
}

// QThread's priorities change nothing for Linux's normal scheduling class, where every thread
// has the same static priority; a thread's nice value is what the scheduler weighs. Lowered
// threads go 10 below the UI thread (the process's first thread), also when the viewer was
// started with a nice value of its own.
void Runner::lowerThisThread()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    errno = 0;
    const int uiNice = getpriority(PRIO_PROCESS, id_t(getpid()));
    if (errno != 0)
        return;
    setpriority(PRIO_PROCESS, id_t(gettid()), std::min(uiNice + 10, 19));
}

int Runner::idealThreads()
{
    return std::max(1, QThread::idealThreadCount());
}

void Runner::post(QObject* receiver, std::function<void()> call)
{
    QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
}

} // namespace duofolio
