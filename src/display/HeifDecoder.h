// SPDX-License-Identifier: MIT
#pragma once

#include "display/PictureDecoder.h"

namespace duofolio {

// Decodes the primary image of a HEIF file with libheif (HEVC through libde265, AV1 through
// dav1d or aom, as Debian builds it): grids, alpha, 8 to 12 bits (as 8), with its transforms
// (crop, rotation, mirror) applied by libheif. Decoded whole, then brought to the fitted size
// row by row. libheif decodes strictly: a file cut short and data that does not decode are
// failures; see decodePicture. A decode no longer wanted stops before and after libheif's
// decode, which cannot be interrupted. Throws DecodeFailure or DecodeAbandoned.
QImage decodeHeif(QByteArrayView bytes, const FitRule& fit, const DecodeControl& control);

// The primary image's smallest thumbnail item that covers the picture's fitted size and
// stands as the picture does, fitted; null when there is none, when it does not decode, or
// when the file is cut short (the picture itself then says so). Throws nothing.
QImage decodeHeifThumbnail(QByteArrayView bytes, const FitRule& fit);

} // namespace duofolio
