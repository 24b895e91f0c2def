// SPDX-License-Identifier: MIT
#pragma once

#include "display/PictureDecoder.h"

namespace duofolio {

// Decodes a JPEG with libjpeg, reduced in the DCT by the largest of 1/2, 1/4 and 1/8 that
// still leaves at least the fitted size, then brought down to it (whole by reducedTo where the
// memory limit allows, else row by row); see decodePicture.
// Data that ends before the end-of-image marker and corrupt entropy data are failures, found
// at the first missing byte rather than after filling the rest with grey; extra bytes before a
// marker, unknown markers and bytes after the end are not. What libjpeg cannot decode within
// the memory limit (a progressive picture keeps all its coefficients) is refused as too large.
// Stops between rows once control's flag is set. Throws DecodeFailure or DecodeAbandoned.
QImage decodeJpeg(QByteArrayView bytes, const FitRule& fit, const DecodeControl& control = {});

} // namespace duofolio
