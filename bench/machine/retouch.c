// SPDX-License-Identifier: MIT
// What this machine charges for touching memory again that was touched a moment ago: a buffer
// is filled once, then one word of every 4 KiB of it is read again and again with a short pause
// between passes. On bare metal every pass costs about the same; on a virtual machine whose host
// takes guest memory away and gives it back (the host's own reclaim or tracking), a pass now and
// then pays a fault per page. Each pass's time is printed when it is over the threshold, then
// the count of such passes and the worst. With "huge" the buffer is asked for in huge pages
// (madvise), which the host then handles in 2 MiB steps.
//
//   retouch [MiB 64] [pause ms 50] [seconds 15] [huge]
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv)
{
    const size_t bytes = (size_t)(argc > 1 ? atoi(argv[1]) : 64) << 20;
    const int pause = argc > 2 ? atoi(argv[2]) : 50;
    const double seconds = argc > 3 ? atof(argv[3]) : 15;
    const int huge = argc > 4 && strcmp(argv[4], "huge") == 0;
    const double threshold = 2.0;
    volatile unsigned* words = aligned_alloc((size_t)2 << 20, bytes);
    if (!words)
        return 1;
    if (huge)
        madvise((void*)words, bytes, MADV_HUGEPAGE);
    memset((void*)words, 1, bytes);
    const size_t step = 4096 / sizeof(unsigned);
    int passes = 0, slow = 0;
    double worst = 0;
    const double begin = nowMs();
    while (nowMs() - begin < seconds * 1e3) {
        usleep((useconds_t)pause * 1000);
        const double start = nowMs();
        unsigned sum = 0;
        for (size_t i = 0; i < bytes / sizeof(unsigned); i += step)
            sum += words[i];
        const double took = nowMs() - start;
        ++passes;
        if (took > threshold) {
            ++slow;
            printf("at %5.1f s: %7.2f ms (%u)\n", (start - begin) / 1e3, took, sum & 1);
        }
        if (took > worst)
            worst = took;
    }
    printf("%s pages, %zu MiB, %d ms pause: %d of %d passes over %.0f ms, worst %.1f ms (%.1f us a 4 KiB page)\n",
        huge ? "huge" : "4 KiB", bytes >> 20, pause, slow, passes, threshold, worst, worst * 1e3 / (double)(bytes / 4096));
    return 0;
}
