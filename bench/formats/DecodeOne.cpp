// SPDX-License-Identifier: MIT
// Decodes one picture file as the viewer decodes a page (within the page bound, with the threads
// a page's decode gets), and nothing else: bench/formats times this process against the
// format's reference decoder. Prints the picture's size; exits 1 on an error.
#include "base/Error.h"
#include "display/PageLoader.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_decode_one FILE\n");
        return 2;
    }
    duofolio::configureImageLoading();
    try {
        const QImage page = duofolio::loadPage(QString::fromLocal8Bit(argv[1]));
        std::printf("%dx%d\n", page.width(), page.height());
    } catch (const duofolio::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
