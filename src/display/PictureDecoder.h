// SPDX-License-Identifier: MIT
#pragma once

#include "base/Error.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace duofolio {

// The most memory one decode may take: the picture as decoded (before it is reduced) and the
// decoder's own buffers. Qt's readers get it as their allocation limit, libjpeg as its memory
// limit; what cannot be decoded within it is refused as too large.
inline constexpr int kDecodeAllocationLimitMb = 1024;
inline constexpr qint64 kDecodeMemoryLimit = qint64(kDecodeAllocationLimitMb) << 20;

// The size a picture of a given size is to be decoded at; never larger than that size.
using FitRule = std::function<QSize(QSize)>;

// Why a decode failed, in the user's words; the caller adds the picture's name.
struct DecodeFailure {
    QString cause;
};

// The loading error the user sees: "画像を読み込めません: <name>" and the cause on a second line.
Error pictureError(const QString& name, const QString& cause);
// The cause for a picture too large to decode within the memory limit.
QString tooLargeCause(QSize picture);

// An 8-bit premultiplied picture brought down to size by Qt's smooth (area-averaging)
// scaling, which runs on several threads. Throws DecodeFailure when memory runs out.
QImage reducedTo(QImage image, QSize size);

// Decodes a picture held in memory (a mapped file or an archive entry) into 8-bit premultiplied
// ARGB at the size fit gives for its own size, averaging pixels down in colour, so palette and
// 1-bit pictures reduce to their real colours. PNG and JPEG are decoded by their own libraries,
// which tell a whole file from one cut short or failing its checks (CRC, zlib, entropy data);
// such a file is an error, never a partly blank or grey picture. A JPEG decodes reduced in the
// DCT (1/2 to 1/8) when the fitted size allows. Other formats go through Qt's readers, chosen
// by the content, with name's extension as the first guess.
// Photos come upright (ExifOrientation): a JPEG by its EXIF orientation, or by `orientation`
// when given (the embedded preview of a photo takes the photo's); TIFF and WebP as Qt's
// readers report it. fit is asked with the upright size, so a portrait photo is fitted as one.
// Throws duofolio::Error naming name and the cause.
inline constexpr int kOrientationInData = 0;
QImage decodePicture(
    QByteArrayView bytes, const QString& name, const FitRule& fit, int orientation = kOrientationInData);

} // namespace duofolio
