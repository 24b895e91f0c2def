// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

namespace duofolio {

// Thumbnails for the strip: at most bound in size, aspect ratio kept, never enlarged. A JPEG's
// EXIF thumbnail is taken where the file has one; otherwise the reader decodes at reduced
// size (JPEG scales in the DCT, so no full-size picture is ever made for it). Safe to call from
// any thread.
class ThumbnailLoader {
public:
    static constexpr QSize kThumbSize { 80, 80 };

    // Throws duofolio::Error when the file cannot be read or decoded.
    static QImage fromFile(const QString& path, QSize bound = kThumbSize);
    // The same for a picture held in memory (an archive entry); name is for the message.
    static QImage fromBytes(const QByteArray& bytes, const QString& name, QSize bound = kThumbSize);

    // The size a picture of the given size is shown at within bound.
    static QSize fittedSize(QSize picture, QSize bound);

private:
    static QImage fromDevice(QIODevice& device, const QString& name, QSize bound);
};

} // namespace duofolio
