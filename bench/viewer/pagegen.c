// SPDX-License-Identifier: MIT
// Writes one benchmark page as a binary PPM on standard output: a flat colour over the whole
// page, shaded in 32-pixel blocks and grained pixel by pixel, so the colour is easy to find on
// screen (also scaled down) while the JPEG made from it is as large as a scanned page.
//
//   pagegen WIDTH HEIGHT RRGGBB GRAIN SEED > page.ppm      (then: cjpeg -quality 90 page.ppm)
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static uint32_t state;

static uint32_t next(void)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

static int clamp(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

int main(int argc, char** argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: pagegen WIDTH HEIGHT RRGGBB GRAIN SEED\n");
        return 2;
    }
    const int width = atoi(argv[1]), height = atoi(argv[2]), grain = atoi(argv[4]);
    const unsigned long rgb = strtoul(argv[3], NULL, 16);
    const int base[3] = { (int)(rgb >> 16) & 255, (int)(rgb >> 8) & 255, (int)rgb & 255 };
    state = (uint32_t)strtoul(argv[5], NULL, 10) * 2654435761u + 1u;
    if (width <= 0 || height <= 0 || grain <= 0)
        return 2;
    unsigned char* line = malloc((size_t)width * 3);
    int* shade = malloc(sizeof(int) * (size_t)(width / 32 + 1));
    if (!line || !shade)
        return 1;
    printf("P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
        if (y % 32 == 0)
            for (int b = 0; b <= width / 32; ++b)
                shade[b] = (int)(next() % 25) - 12;
        for (int x = 0; x < width; ++x) {
            const int g = (int)(next() % (unsigned)(2 * grain + 1)) - grain + shade[x / 32];
            for (int c = 0; c < 3; ++c)
                line[x * 3 + c] = (unsigned char)clamp(base[c] + g);
        }
        fwrite(line, 3, (size_t)width, stdout);
    }
    free(line);
    free(shade);
    return fflush(stdout) == 0 ? 0 : 1;
}
