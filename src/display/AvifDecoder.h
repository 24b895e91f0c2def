// SPDX-License-Identifier: MIT
#pragma once

#include "display/PictureDecoder.h"

struct avifImage;

namespace duofolio {

// Decodes an AVIF with libavif (a sequence: its first frame), 8 to 12 bits, any chroma
// subsampling, with alpha; the YUV is converted a band of rows at a time into the fitted
// picture, which is then turned by the irot and imir boxes. A file cut short, boxes that do not
// parse and AV1 data that does not decode are failures; see decodePicture.
// Throws DecodeFailure or DecodeAbandoned.
QImage decodeAvif(QByteArrayView bytes, const FitRule& fit, const DecodeControl& control);

class RowSink;

// Chroma stored at half size is brought to the picture's size smoothly (bilinear), or by
// repeating each sample (fastest, and as libheif does it).
enum class ChromaUpsampling { Smooth, Nearest };

// Converts 8- to 12-bit YUV (libavif's, or planes of another decoder described by an avifImage
// that does not own them) into the sink's rows as premultiplied ARGB, whole when the picture
// keeps its size, otherwise a band of rows at a time. Throws DecodeFailure naming `format`, or
// DecodeAbandoned between bands.
void yuvIntoRows(
    const avifImage& image, RowSink& sink, const DecodeControl& control, const char* format, ChromaUpsampling upsampling);

} // namespace duofolio
