// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace duofolio::HeaderSize {

// A picture's size as it is shown, read from its headers without decoding it: the JPEG SOF
// marker, PNG's IHDR, GIF's logical screen, BMP's info header, ICO's first entry, TIFF's first
// directory, WebP's VP8, VP8L or VP8X header, the ispe property of the primary item of an AVIF
// or HEIF file, JPEG XL's size header. It is the size the decoder gives the picture upright:
// after the EXIF orientation of a JPEG, a WebP (its EXIF chunk) or a TIFF, the clap and irot
// properties of HEIF (irot only for AVIF, whose decoder leaves clap), JPEG XL's orientation field.
//
// The bytes are outside input: every offset is checked, the reads are few and bounded (a first
// read of kFirstRead bytes, then at most kMaxReads more of at most kMaxRead bytes each), and
// anything unknown, odd, cut before the answer or past the bounds is nothing, never a guess.

// Reads up to `length` bytes at `offset`; fewer at the end of the data or on a failure.
using Reader = std::function<QByteArray(qint64 offset, qint64 length)>;

inline constexpr qint64 kFirstRead = 4096;
inline constexpr qint64 kMaxRead = qint64(1) << 20;
inline constexpr int kMaxReads = 16;

std::optional<QSize> of(const Reader& read);
// From bytes in memory (a whole file, or its first bytes): no reads at all.
std::optional<QSize> of(QByteArrayView bytes);
// From a file on disk, read a piece at a time.
std::optional<QSize> ofFile(const QString& path);

} // namespace duofolio::HeaderSize
