// SPDX-License-Identifier: MIT
#include "display/PictureDecoder.h"

#include "display/ExifOrientation.h"
#include "display/JpegDecoder.h"
#include "display/PngDecoder.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <memory>

namespace duofolio {
namespace {

bool startsWith(QByteArrayView bytes, QByteArrayView magic)
{
    return bytes.size() >= magic.size() && bytes.first(magic.size()) == magic;
}

// Qt's readers, for the formats without a decoder of our own. The picture is read whole and
// made 8-bit ARGB before it is reduced: reducing in a reader's own format (1-bit, palette)
// re-quantises the mixed colours into dither noise.
QImage decodeWithQt(QByteArrayView bytes, const QString& name, const FitRule& fit)
{
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // By the content first: a reader picked by a wrong extension would not try the others.
    auto chosen = std::make_unique<QImageReader>(&buffer);
    if (!chosen->canRead()) {
        buffer.seek(0);
        chosen = std::make_unique<QImageReader>(&buffer, QFileInfo(name).suffix().toLower().toLatin1());
    }
    QImageReader& reader = *chosen;
    // A TIFF or WebP photo taken turned comes upright, where the reader reports its orientation.
    reader.setAutoTransform(true);
    if (!reader.canRead())
        throw DecodeFailure { reader.errorString() };
    const QSize size = reader.size();
    if (size.isValid()) {
        const QImage::Format format = reader.imageFormat();
        const int bytesPerPixel = format == QImage::Format_Invalid
            ? 4
            : std::max(4, QImage::toPixelFormat(format).bitsPerPixel() / 8);
        if (qint64(size.width()) * size.height() * bytesPerPixel > kDecodeMemoryLimit)
            throw DecodeFailure { tooLargeCause(size) };
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw DecodeFailure { reader.errorString() };
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied)
        throw DecodeFailure { QStringLiteral("メモリが足りません") };
    const QSize target = fit(image.size()).boundedTo(image.size());
    return reducedTo(std::move(image), target);
}

} // namespace

Error pictureError(const QString& name, const QString& cause)
{
    return Error(QStringLiteral("画像を読み込めません: %1\r\n%2").arg(name, cause));
}

QImage reducedTo(QImage image, QSize size)
{
    if (image.size() == size || size.isEmpty())
        return image;
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull())
        throw DecodeFailure { QStringLiteral("メモリが足りません") };
    return image;
}

QString tooLargeCause(QSize picture)
{
    return QStringLiteral("画像が大きすぎます (%1 x %2 ピクセル)").arg(picture.width()).arg(picture.height());
}

QImage decodePicture(QByteArrayView bytes, const QString& name, const FitRule& fit, int orientation)
{
    try {
        if (startsWith(bytes, QByteArrayView("\x89PNG\r\n\x1a\n", 8)))
            return decodePng(bytes, fit);
        // What Qt's JPEG reader would take, so that it never sees one.
        if (startsWith(bytes, QByteArrayView("\xFF\xD8", 2))) {
            const int turn
                = orientation != kOrientationInData ? orientation : ExifOrientation::fromJpeg(bytes);
            if (turn == 1)
                return decodeJpeg(bytes, fit);
            // Decoded as stored, at the stored form of the size the upright picture fits at.
            const FitRule storedFit = [&](QSize stored) {
                const QSize up = ExifOrientation::uprightSize(stored, turn);
                return ExifOrientation::uprightSize(fit(up), turn);
            };
            const QImage image = ExifOrientation::upright(decodeJpeg(bytes, storedFit), turn);
            if (image.isNull())
                throw DecodeFailure { QStringLiteral("メモリが足りません") };
            return image;
        }
        return decodeWithQt(bytes, name, fit);
    } catch (const DecodeFailure& failure) {
        throw pictureError(name, failure.cause);
    }
}

} // namespace duofolio
