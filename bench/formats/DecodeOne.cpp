// SPDX-License-Identifier: MIT
// Decodes one picture file as the viewer decodes a page (within the page bound, with the threads
// a page's decode gets), and nothing else: bench/formats times this process against the
// format's reference decoder. Prints the picture's size, and writes the picture as PNG when a
// second file is named (to compare with the reference decoder's); exits 1 on an error.
#include "base/Error.h"
#include "display/PageLoader.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: bench_decode_one FILE [OUT.png]\n");
        return 2;
    }
    duofolio::configureImageLoading();
    try {
        const QImage page = duofolio::loadPage(QString::fromLocal8Bit(argv[1]));
        std::printf("%dx%d\n", page.width(), page.height());
        if (argc == 3 && !page.save(QString::fromLocal8Bit(argv[2]), "PNG"))
            return 1;
    } catch (const duofolio::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
