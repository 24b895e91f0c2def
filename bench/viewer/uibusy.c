// SPDX-License-Identifier: MIT
// Preloaded into the viewer by bench/stall/run.sh (and bench/turn/run.sh): times the UI thread's
// work from inside. The UI thread's event loop waits in poll(); every stretch between one
// poll() returning and the next poll() being called is work the UI thread did without looking
// at its events, so no event (a key, a window manager's ping) can be answered during it. Each
// stretch of at least DUOFOLIO_BENCH_UIBUSY_MIN_MS (default 2) is written as one line to the
// file named by DUOFOLIO_BENCH_UIBUSY_LOG:
//     <CLOCK_MONOTONIC ms at its start> <length ms> <minor page faults> <major page faults>
//     <voluntary context switches> <involuntary context switches> <CPU ms>
// The counts are the UI thread's own (getrusage RUSAGE_THREAD) during the stretch: a voluntary
// switch is a wait (a lock, I/O), an involuntary one a core taken by another thread; a stretch
// much longer than its CPU time with neither was lost to the machine. Together with the probe's
// press times (same clock) this tells work done on the UI thread from time spent waiting.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int logFd = -2;
static double minMs = 2;
static double busySince = -1; // when the last poll() returned on the UI thread
typedef struct {
    long minor, major, voluntary, involuntary;
    double cpuMs;
} Counts;
static Counts countsSince;

static int onUiThread(void)
{
    return gettid() == getpid();
}

static Counts threadCounts(void)
{
    Counts c = { 0, 0, 0, 0, 0 };
    struct rusage usage;
    if (getrusage(RUSAGE_THREAD, &usage) == 0) {
        c.minor = usage.ru_minflt;
        c.major = usage.ru_majflt;
        c.voluntary = usage.ru_nvcsw;
        c.involuntary = usage.ru_nivcsw;
    }
    struct timespec t;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
        c.cpuMs = t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    return c;
}

static void stretchEnds(void)
{
    if (logFd == -2) {
        const char* path = getenv("DUOFOLIO_BENCH_UIBUSY_LOG");
        const char* min = getenv("DUOFOLIO_BENCH_UIBUSY_MIN_MS");
        logFd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
        if (min)
            minMs = atof(min);
    }
    if (logFd < 0 || busySince < 0)
        return;
    const double length = nowMs() - busySince;
    if (length < minMs)
        return;
    const Counts now = threadCounts();
    char line[160];
    const int n = snprintf(line, sizeof line, "%.3f %.3f %ld %ld %ld %ld %.3f\n", busySince, length,
        now.minor - countsSince.minor, now.major - countsSince.major, now.voluntary - countsSince.voluntary,
        now.involuntary - countsSince.involuntary, now.cpuMs - countsSince.cpuMs);
    if (n > 0)
        (void)!write(logFd, line, (size_t)n);
}

static void stretchStarts(void)
{
    busySince = nowMs();
    countsSince = threadCounts();
}

int poll(struct pollfd* fds, nfds_t count, int timeout)
{
    static int (*real)(struct pollfd*, nfds_t, int) = NULL;
    if (!real)
        real = (int (*)(struct pollfd*, nfds_t, int))dlsym(RTLD_NEXT, "poll");
    if (!onUiThread())
        return real(fds, count, timeout);
    stretchEnds();
    const int result = real(fds, count, timeout);
    stretchStarts();
    return result;
}
