// SPDX-License-Identifier: MIT
// The machine's own floor under the page-turn figures: copies 37 MiB (one 3600 x 2560 spread)
// between two buffers that stay in memory, once every 300 ms, and prints each copy's time and
// the p50 / p90. On an idle machine every copy should take a few milliseconds; copies that take
// a hundred times longer come from the machine (a virtual CPU held back), not from the viewer.
//   cc -O2 bench/turn/memcpy-floor.c -o /tmp/memcpy-floor && /tmp/memcpy-floor [copies]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int compareDoubles(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv)
{
    const int copies = argc > 1 ? atoi(argv[1]) : 60;
    const size_t bytes = (size_t)37 << 20;
    char* from = malloc(bytes);
    char* to = malloc(bytes);
    double* times = calloc((size_t)(copies > 0 ? copies : 1), sizeof(double));
    if (!from || !to || !times || copies <= 0)
        return 1;
    memset(from, 1, bytes);
    memset(to, 2, bytes);
    for (int i = 0; i < copies; ++i) {
        const struct timespec pause = { 0, 300000000 };
        nanosleep(&pause, NULL);
        const double start = nowMs();
        memcpy(to, from, bytes);
        from[i % bytes] ^= to[bytes - 1 - (size_t)i]; // keeps the copy from being optimised away
        times[i] = nowMs() - start;
        printf("%.1f ", times[i]);
    }
    qsort(times, (size_t)copies, sizeof(double), compareDoubles);
    printf("\ncopies %d  p50 %.1f ms  p90 %.1f ms  worst %.1f ms\n", copies, times[copies / 2],
        times[(copies * 9) / 10], times[copies - 1]);
    return 0;
}
