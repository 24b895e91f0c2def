// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to one of the format libraries' decoders (built once per format, the
// format named by DUOFOLIO_FUZZ_EXTENSION), as a page within the bound, as a thumbnail
// (reduced as it decodes) and for its embedded preview. Whatever the bytes, a decode either
// throws duofolio::Error or gives an 8-bit premultiplied picture of the fitted size.
#include "base/Error.h"
#include "display/PageLoader.h"
#include "display/PictureDecoder.h"

#include <QByteArrayView>
#include <QImage>
#include <cstdlib>

namespace {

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

QSize thumbFit(QSize size)
{
    return size.scaled(QSize(80, 80), Qt::KeepAspectRatio).boundedTo(size).expandedTo(QSize(1, 1));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    duofolio::configureImageLoading();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = QStringLiteral("page.") + QLatin1String(DUOFOLIO_FUZZ_EXTENSION);
    const duofolio::DecodeControl control { 2, nullptr };
    try {
        checkPicture(duofolio::decodePicture(bytes, name, duofolio::boundedPageSize,
                         duofolio::kOrientationInData, control),
            duofolio::kPageBound);
    } catch (const duofolio::Error&) {
    }
    try {
        checkPicture(duofolio::decodePicture(bytes, name, thumbFit), QSize(80, 80));
    } catch (const duofolio::Error&) {
    }
    try {
        const QImage preview = duofolio::decodeEmbeddedPreview(bytes, name, thumbFit);
        if (!preview.isNull())
            checkPicture(preview, QSize(80, 80));
    } catch (const duofolio::Error&) {
    }
    return 0;
}
