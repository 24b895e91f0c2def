// SPDX-License-Identifier: MIT
// Preloaded into the viewer by bench/reloads/run.sh: writes one line per JPEG decode to the file
// named by DUOFOLIO_BENCH_DECODE_LOG (seconds since the epoch, picture size, scale), then lets
// libjpeg decode as usual. Thumbnails decode at a reduced scale, pages at 1/1.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>

boolean jpeg_start_decompress(j_decompress_ptr cinfo)
{
    static boolean (*real)(j_decompress_ptr) = NULL;
    static int fd = -2;
    if (!real) {
        // The image plugin loads libjpeg into a scope of its own, out of RTLD_NEXT's reach.
        real = (boolean(*)(j_decompress_ptr))dlsym(RTLD_NEXT, "jpeg_start_decompress");
        void* jpeg = real ? NULL : dlopen("libjpeg.so.62", RTLD_LAZY | RTLD_NOLOAD);
        if (jpeg)
            real = (boolean(*)(j_decompress_ptr))dlsym(jpeg, "jpeg_start_decompress");
        if (!real)
            abort();
    }
    if (fd == -2) {
        const char* path = getenv("DUOFOLIO_BENCH_DECODE_LOG");
        fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (fd >= 0) {
        struct timespec t;
        clock_gettime(CLOCK_REALTIME, &t);
        char line[160];
        const int n = snprintf(line, sizeof line, "%ld.%06ld decode %ux%u scale %u/%u\n", (long)t.tv_sec,
            t.tv_nsec / 1000, cinfo->image_width, cinfo->image_height, cinfo->scale_num, cinfo->scale_denom);
        if (n > 0)
            (void)!write(fd, line, (size_t)n);
    }
    return real(cinfo);
}
