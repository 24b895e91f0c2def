// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>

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

// True when a JPEG's data runs on past the header of its first scan to an end-of-image marker
// (FF D9): a file cut inside its picture data has none there. Segments before the scan are
// skipped by their lengths, so the markers of an embedded preview do not count; within the
// scans, FF D9 can only be the end. A quick check for when the picture itself is not decoded.
bool jpegReachesItsEnd(QByteArrayView jpeg);

} // namespace duofolio
