// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the page loader as a picture file. Whatever the bytes, a load either
// throws duofolio::Error or gives an 8-bit premultiplied picture within the page bound.
#include "base/Error.h"
#include "display/PageLoader.h"

#include <QCoreApplication>
#include <QImage>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int pictureFd()
{
    static const int fd = memfd_create("page-fuzz", 0);
    return fd;
}

void checkPicture(const QImage& image, QSize bound)
{
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied)
        abort();
    if (image.width() > bound.width() || image.height() > bound.height())
        abort();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(row[x]);
            if (qRed(row[x]) > a || qGreen(row[x]) > a || qBlue(row[x]) > a)
                abort(); // not premultiplied
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The application object gives Qt's image plugins (GIF, TIFF, WebP, ...) their search path.
    static QCoreApplication app(*argc, *argv);
    duofolio::configureImageLoading();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = pictureFd();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        abort();
    try {
        checkPicture(
            duofolio::loadPage(QStringLiteral("/proc/self/fd/%1").arg(fd), QStringLiteral("page.jpg")),
            duofolio::kPageBound);
    } catch (const duofolio::Error&) {
    }
    return 0;
}
