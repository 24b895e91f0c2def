// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

namespace duofolio {

// The EXIF orientation of a photo: how the stored picture must be turned to stand upright.
// 1 upright, 2 mirrored left-right, 3 turned half round, 4 mirrored top-bottom, 5 mirrored on
// the main diagonal, 6 to be turned a quarter clockwise, 7 mirrored on the other diagonal,
// 8 to be turned a quarter anticlockwise. Values 5 to 8 swap width and height.
//
// The readers take untrusted bytes: every offset is checked against the data, and anything
// malformed, missing or out of range reads as 1.
namespace ExifOrientation {

// The orientation tag of IFD0 in a TIFF structure (what follows "Exif\0\0" in a JPEG).
int fromTiff(QByteArrayView tiff);
// The orientation of a JPEG: the first APP1 "Exif" segment before the picture data.
int fromJpeg(QByteArrayView jpeg);

// The size a picture stored at `stored` has when upright.
QSize uprightSize(QSize stored, int orientation);
// The picture turned or mirrored to stand upright (exact pixel moves, no resampling).
QImage upright(const QImage& stored, int orientation);

} // namespace ExifOrientation
} // namespace duofolio
