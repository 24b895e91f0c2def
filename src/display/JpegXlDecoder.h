// SPDX-License-Identifier: MIT
#pragma once

#include "display/PictureDecoder.h"

namespace duofolio {

// Decodes a JPEG XL with libjxl, bare codestream or container, lossy or lossless, any bit depth
// (as 8 bits), with alpha; an animation gives its first frame. libjxl turns the picture by its
// orientation field and renders it whole; it is then brought to the fitted size row by row.
// The data is handed to libjxl a chunk at a time, so a decode no longer wanted stops between
// chunks. Data that ends before the first frame is whole, and data libjxl refuses, are failures
// (libjxl gives no message of its own: the step that failed stands in for it); see
// decodePicture. Throws DecodeFailure or DecodeAbandoned.
QImage decodeJpegXl(QByteArrayView bytes, const FitRule& fit, const DecodeControl& control);

// The file's preview frame at the picture's fitted size, when it has one at least that large;
// null otherwise, and null when the file is cut short or damaged (its frames are passed over to
// the end of the file, so that the picture itself then says what is wrong). Throws nothing.
QImage decodeJpegXlPreview(QByteArrayView bytes, const FitRule& fit);

} // namespace duofolio
