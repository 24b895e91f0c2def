// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

class QIODevice;

namespace duofolio {

// The small JPEG picture that a photo's EXIF block carries (the second image directory of the
// APP1 "Exif" segment). Both readers treat their input as untrusted: every offset and length
// is checked against what was read, and anything malformed gives an empty result, never a
// read outside the data.

// Walks the JPEG's segments up to the start of the picture data, reading only the headers and
// the EXIF segment, and returns the embedded thumbnail's JPEG bytes; empty when the device
// holds no JPEG, no EXIF block or no JPEG thumbnail. The device must be open for reading.
QByteArray exifThumbnail(QIODevice& jpeg);

// The same for the TIFF structure inside an EXIF segment (the bytes after "Exif\0\0").
QByteArray exifThumbnailFromTiff(const QByteArray& tiff);

} // namespace duofolio
