// SPDX-License-Identifier: MIT
#pragma once

#include "base/Error.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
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

// How one decode may run: the threads the format's library may use beside the caller's (1: the
// caller's thread only), and a flag the caller sets when it no longer wants the picture.
struct DecodeControl {
    int threads = 1;
    const std::atomic_bool* abandoned = nullptr;
};

// Thrown instead of a picture when the caller set its control's flag while the picture was
// being decoded: the libraries that can be stopped between steps (JPEG between rows, AVIF,
// JPEG XL and WebP while their data is fed, HEIF before and after decoding) stop there.
struct DecodeAbandoned { };

// The loading error the user sees: "画像を読み込めません: <name>" and the cause on a second line.
Error pictureError(const QString& name, const QString& cause);
// The cause for a picture too large to decode within the memory limit.
QString tooLargeCause(QSize picture);

// An 8-bit premultiplied picture brought down to size by Qt's smooth (area-averaging)
// scaling, which runs on several threads. Throws DecodeFailure when memory runs out.
QImage reducedTo(QImage image, QSize size);

// Decodes a picture held in memory (a mapped file or an archive entry) into 8-bit premultiplied
// ARGB at the size fit gives for its own size, averaging pixels down in colour, so palette and
// 1-bit pictures reduce to their real colours. The format is told by the content, then by
// name's extension. PNG, JPEG, AVIF, JPEG XL, HEIF and WebP are decoded by their own libraries,
// which tell a whole file from one cut short or failing its checks; such a file is an error
// ("<format> データが途中で切れています" or "<format> データが壊れています (<the library's
// message>)"), never a partly blank or grey picture. A JPEG decodes reduced in the DCT (1/2 to
// 1/8) and a WebP in libwebp's scaled decode when the fitted size allows; the others are
// reduced row by row as their rows come, so only the fitted picture is held beside what the
// library itself keeps. 10-, 12- and 16-bit pictures (HDR ones too) come as 8 bits; an animated
// file gives its first frame. Other formats go through Qt's readers, chosen by the content,
// with name's extension as the first guess.
// Pictures come upright: a JPEG by its EXIF orientation, or by `orientation` when given (the
// embedded preview of a photo takes the photo's); AVIF by its irot and imir boxes, HEIF by its
// transforms, JPEG XL by its orientation field, WebP by its EXIF chunk; TIFF as Qt's reader
// reports it. fit is asked with the upright size, so a portrait photo is fitted as one.
// Throws duofolio::Error naming name and the cause, or DecodeAbandoned (see DecodeControl).
inline constexpr int kOrientationInData = 0;
QImage decodePicture(QByteArrayView bytes, const QString& name, const FitRule& fit,
    int orientation = kOrientationInData, const DecodeControl& control = {});

// The preview a JPEG XL (its preview frame) or HEIF file (its thumbnail item) carries, at the
// size fit gives for the main picture's size, when the file has one at least that large; a
// null picture otherwise (also for every other format). A preview stands in only while the
// file is whole: for one cut short this fails as the picture itself does.
// Throws duofolio::Error as decodePicture does.
QImage decodeEmbeddedPreview(QByteArrayView bytes, const QString& name, const FitRule& fit);

} // namespace duofolio
