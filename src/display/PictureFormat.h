// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

namespace duofolio {

// The formats the picture decoder sends to a library of their own; the rest go to Qt's readers.
enum class PictureFormat { Png, Jpeg, Avif, Heif, JpegXl, Webp, Other };

// Told by the content first: the signatures of PNG, JPEG, JPEG XL (bare codestream or
// container) and WebP, and for an ISO base media file the brands of its ftyp box (avif or avis
// for AVIF; the HEIF brands, HEVC or not, for HEIF). Content that says nothing (too short,
// cut inside its first box) is told by name's extension: .avif, .heic, .heif, .jxl, .webp.
PictureFormat pictureFormatOf(QByteArrayView bytes, const QString& name);

} // namespace duofolio
