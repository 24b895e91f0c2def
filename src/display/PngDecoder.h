// SPDX-License-Identifier: MIT
#pragma once

#include "display/PictureDecoder.h"

namespace duofolio {

// Decodes a PNG with libpng, every colour type and bit depth, interlaced or not; see
// decodePicture. A non-interlaced picture is reduced row by row as it is read, so only the
// fitted picture is ever held whole; an interlaced one is held whole while its passes arrive.
// Any CRC error, a damaged zlib stream, and a file that ends before its IEND chunk are
// failures; unknown ancillary chunks and bytes after IEND are not.
// Throws DecodeFailure.
QImage decodePng(QByteArrayView bytes, const FitRule& fit);

} // namespace duofolio
