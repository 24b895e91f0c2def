// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

namespace duofolio {

// Thumbnails for the strip: at most bound in size, aspect ratio kept, never enlarged. A JPEG's
// EXIF thumbnail, a JPEG XL's preview frame or a HEIF's thumbnail item is taken where the file
// has one (the latter two when large enough); otherwise the picture is decoded reduced (JPEG
// scales in the DCT, WebP in libwebp's scaled decode, the others are reduced row by row). A picture that is damaged
// or cut short fails here as it does as a page. A photo taken turned comes upright, its EXIF
// thumbnail too (by the photo's orientation). Safe to call from any thread.
class ThumbnailLoader {
public:
    static constexpr QSize kThumbSize { 80, 80 };

    // Throws duofolio::Error when the file cannot be read or decoded.
    static QImage fromFile(const QString& path, QSize bound = kThumbSize);
    // The same for a file standing in for another (an archive entry's copy); name is for the
    // message.
    static QImage fromFile(const QString& path, const QString& name, QSize bound = kThumbSize);
    // The same for a picture held in memory (an archive entry); name is for the message.
    static QImage fromBytes(const QByteArray& bytes, const QString& name, QSize bound = kThumbSize);

    // The size a picture of the given size is shown at within bound.
    static QSize fittedSize(QSize picture, QSize bound);

private:
    static QImage fromData(QByteArrayView bytes, const QString& name, QSize bound);
};

} // namespace duofolio
