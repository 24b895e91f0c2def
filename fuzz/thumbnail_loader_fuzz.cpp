// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the thumbnail loader as an archive entry (the EXIF reader first,
// then the decoders). Whatever the bytes, a load either throws duofolio::Error or gives an
// 8-bit premultiplied picture within the thumbnail size.
#include "base/Error.h"
#include "display/PageLoader.h"
#include "thumbs/ThumbnailLoader.h"

#include <QCoreApplication>
#include <QImage>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The application object gives Qt's image plugins (GIF, TIFF, WebP, ...) their search path.
    static QCoreApplication app(*argc, *argv);
    duofolio::configureImageLoading(); // as the viewer does at start
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QSize bound = duofolio::ThumbnailLoader::kThumbSize;
    try {
        const QImage thumb = duofolio::ThumbnailLoader::fromBytes(bytes, QStringLiteral("book/entry.png"));
        if (thumb.isNull() || thumb.format() != QImage::Format_ARGB32_Premultiplied
            || thumb.width() > bound.width() || thumb.height() > bound.height())
            abort();
    } catch (const duofolio::Error&) {
    }
    return 0;
}
