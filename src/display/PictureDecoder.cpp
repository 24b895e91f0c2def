// SPDX-License-Identifier: MIT
#include "display/PictureDecoder.h"

#include "display/AvifDecoder.h"
#include "display/DecodeSupport.h"
#include "display/ExifOrientation.h"
#include "display/HeifDecoder.h"
#include "display/JpegDecoder.h"
#include "display/JpegXlDecoder.h"
#include "display/PictureFormat.h"
#include "display/PngDecoder.h"
#include "display/WebpDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <memory>

namespace duofolio {
namespace {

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
    // A TIFF photo taken turned comes upright, where the reader reports its orientation.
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
        throw DecodeFailure { outOfMemoryCause() };
    const QSize target = fit(image.size()).boundedTo(image.size());
    return reducedTo(std::move(image), target);
}

} // namespace

Error pictureError(const QString& name, const QString& cause)
{
    return Error(
        QCoreApplication::translate("PictureDecoder", "画像を読み込めません: %1\r\n%2").arg(name, cause));
}

QImage reducedTo(QImage image, QSize size)
{
    if (image.size() == size || size.isEmpty())
        return image;
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull())
        throw DecodeFailure { outOfMemoryCause() };
    return image;
}

QString tooLargeCause(QSize picture)
{
    return QCoreApplication::translate("PictureDecoder", "画像が大きすぎます (%1 x %2 ピクセル)")
        .arg(picture.width())
        .arg(picture.height());
}

QImage decodePicture(
    QByteArrayView bytes, const QString& name, const FitRule& fit, int orientation, const DecodeControl& control)
{
    try {
        switch (pictureFormatOf(bytes, name)) {
        case PictureFormat::Png:
            return decodePng(bytes, fit);
        case PictureFormat::Jpeg: {
            // What Qt's JPEG reader would take, so that it never sees one.
            const int turn
                = orientation != kOrientationInData ? orientation : ExifOrientation::fromJpeg(bytes);
            // Decoded as stored, at the stored form of the size the upright picture fits at.
            return turnedUpright(decodeJpeg(bytes, storedFit(fit, turn), control), turn);
        }
        case PictureFormat::Avif:
            return decodeAvif(bytes, fit, control);
        case PictureFormat::Heif:
            return decodeHeif(bytes, fit, control);
        case PictureFormat::JpegXl:
            return decodeJpegXl(bytes, fit, control);
        case PictureFormat::Webp:
            return decodeWebp(bytes, fit, control);
        case PictureFormat::Other:
            break;
        }
        return decodeWithQt(bytes, name, fit);
    } catch (const DecodeFailure& failure) {
        throw pictureError(name, failure.cause);
    }
}

QImage decodeEmbeddedPreview(QByteArrayView bytes, const QString& name, const FitRule& fit)
{
    try {
        switch (pictureFormatOf(bytes, name)) {
        case PictureFormat::Heif:
            return decodeHeifThumbnail(bytes, fit);
        case PictureFormat::JpegXl:
            return decodeJpegXlPreview(bytes, fit);
        default:
            return {};
        }
    } catch (const DecodeFailure& failure) {
        throw pictureError(name, failure.cause);
    }
}

} // namespace duofolio
