// SPDX-License-Identifier: MIT
#pragma once

#include "display/PictureDecoder.h"

namespace duofolio {

// Decodes an AVIF with libavif (a sequence: its first frame), 8 to 12 bits, any chroma
// subsampling, with alpha; the YUV is converted a band of rows at a time into the fitted
// picture, which is then turned by the irot and imir boxes. A file cut short, boxes that do not
// parse and AV1 data that does not decode are failures; see decodePicture.
// Throws DecodeFailure or DecodeAbandoned.
QImage decodeAvif(QByteArrayView bytes, const FitRule& fit, const DecodeControl& control);

} // namespace duofolio
