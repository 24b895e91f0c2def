// SPDX-License-Identifier: MIT
#include "thumbs/ThumbnailLoader.h"

#include "base/Error.h"
#include "thumbs/ExifThumbnail.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace duofolio {
namespace {

QImage decodeScaled(QIODevice& device, const QString& name, QSize bound)
{
    QImageReader reader(&device);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(ThumbnailLoader::fittedSize(size, bound));
    QImage image = reader.read();
    if (image.isNull())
        throw Error(QStringLiteral("%1: %2").arg(name, reader.errorString()));
    // Readers without scaling support return the full size; bring it down here.
    if (image.width() > bound.width() || image.height() > bound.height())
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QSize ThumbnailLoader::fittedSize(QSize picture, QSize bound)
{
    if (picture.isEmpty())
        return picture;
    if (picture.width() <= bound.width() && picture.height() <= bound.height())
        return picture;
    // Rounded to the nearest pixel (halves to even), as the viewer converts sizes everywhere.
    const double scale
        = std::min(double(bound.width()) / picture.width(), double(bound.height()) / picture.height());
    const int width = int(std::nearbyint(picture.width() * scale));
    const int height = int(std::nearbyint(picture.height() * scale));
    return QSize(std::clamp(width, 1, bound.width()), std::clamp(height, 1, bound.height()));
}

QImage ThumbnailLoader::fromDevice(QIODevice& device, const QString& name, QSize bound)
{
    const QByteArray embedded = exifThumbnail(device);
    if (!embedded.isEmpty()) {
        QBuffer buffer;
        buffer.setData(embedded);
        buffer.open(QIODevice::ReadOnly);
        try {
            return decodeScaled(buffer, name, bound);
        } catch (const Error&) {
            // A damaged embedded picture: fall back to the picture itself.
        }
    }
    if (!device.seek(0))
        throw Error(QStringLiteral("%1: %2").arg(name, device.errorString()));
    return decodeScaled(device, name, bound);
}

QImage ThumbnailLoader::fromFile(const QString& path, QSize bound)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return fromDevice(file, path, bound);
}

QImage ThumbnailLoader::fromBytes(const QByteArray& bytes, const QString& name, QSize bound)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return fromDevice(buffer, name, bound);
}

} // namespace duofolio
