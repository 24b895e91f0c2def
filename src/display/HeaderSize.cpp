// SPDX-License-Identifier: MIT
#include "display/HeaderSize.h"

#include "display/ByteWindow.h"
#include "display/PictureFormat.h"

#include <QFile>

namespace duofolio::HeaderSize {

namespace {

bool startsWith(QByteArrayView bytes, const char* magic, qsizetype length)
{
    return bytes.size() >= length && bytes.first(length) == QByteArrayView(magic, length);
}

std::optional<QSize> sizeIn(ByteWindow& bytes)
{
    // Enough for every signature, and the brands of an ISO base media file's ftyp box.
    const auto head = bytes.upTo(0, 64);
    if (!head)
        return std::nullopt;
    using namespace Formats;
    switch (pictureFormatOf(*head, QString())) {
    case PictureFormat::Png:
        return png(bytes);
    case PictureFormat::Jpeg:
        return jpeg(bytes);
    case PictureFormat::JpegXl:
        return jpegXl(bytes);
    case PictureFormat::Webp:
        return webp(bytes);
    case PictureFormat::Avif:
        return isoImage(bytes, false);
    case PictureFormat::Heif:
        return isoImage(bytes, true);
    case PictureFormat::Other:
        break;
    }
    if (startsWith(*head, "GIF87a", 6) || startsWith(*head, "GIF89a", 6))
        return gif(bytes);
    if (startsWith(*head, "BM", 2))
        return bmp(bytes);
    if (startsWith(*head, "II*\0", 4) || startsWith(*head, "MM\0*", 4))
        return tiff(bytes);
    if (startsWith(*head, "\0\0\1\0", 4))
        return ico(bytes);
    return std::nullopt;
}

} // namespace

std::optional<QSize> of(const Reader& read)
{
    ByteWindow bytes(read);
    return sizeIn(bytes);
}

std::optional<QSize> of(QByteArrayView bytes)
{
    ByteWindow window(bytes);
    return sizeIn(window);
}

std::optional<QSize> ofFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return of([&file](qint64 offset, qint64 length) {
        if (!file.seek(offset))
            return QByteArray();
        return file.read(length);
    });
}

} // namespace duofolio::HeaderSize
