// SPDX-License-Identifier: MIT
#include "thumbs/ThumbnailLoader.h"

#include "base/Error.h"
#include "display/ExifOrientation.h"
#include "display/FileBytes.h"
#include "display/PictureDecoder.h"
#include "thumbs/ExifThumbnail.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cmath>

namespace duofolio {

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

QImage ThumbnailLoader::fromData(QByteArrayView bytes, const QString& name, QSize bound)
{
    const FitRule fit = [bound](QSize picture) { return fittedSize(picture, bound); };
    if (bytes.isEmpty())
        throw pictureError(name, QCoreApplication::translate("PictureDecoder", "ファイルが空です"));
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    const QByteArray embedded = exifThumbnail(device);
    // The preview stands in for the picture only while the picture itself is whole, so a file
    // cut short fails here as it does as a page.
    if (!embedded.isEmpty() && jpegReachesItsEnd(bytes)) {
        try {
            // The preview is stored as the photo is: the photo's orientation turns it upright.
            return decodePicture(embedded, name, fit, ExifOrientation::fromJpeg(bytes));
        } catch (const Error&) {
            // A damaged embedded picture: fall back to the picture itself.
        }
    }
    // A JPEG XL's preview frame or a HEIF's thumbnail item, when it is large enough.
    const QImage preview = decodeEmbeddedPreview(bytes, name, fit);
    if (!preview.isNull())
        return preview;
    return decodePicture(bytes, name, fit);
}

QImage ThumbnailLoader::fromFile(const QString& path, QSize bound)
{
    return fromFile(path, path, bound);
}

QImage ThumbnailLoader::fromFile(const QString& path, const QString& name, QSize bound)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw pictureError(name, file.errorString());
    const FileBytes bytes(file);
    if (!bytes.isComplete())
        throw pictureError(name, file.errorString());
    return fromData(bytes.view(), name, bound);
}

QImage ThumbnailLoader::fromBytes(const QByteArray& bytes, const QString& name, QSize bound)
{
    return fromData(bytes, name, bound);
}

} // namespace duofolio
