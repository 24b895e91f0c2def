// SPDX-License-Identifier: MIT
#pragma once

#include "display/PictureDecoder.h"

namespace duofolio {

// Decodes a WebP with libwebp, lossy or lossless, with alpha; an animation gives its first
// frame as composed on its canvas. A still picture is scaled to the fitted size by libwebp as
// it decodes, fed a chunk at a time so that a decode no longer wanted stops between chunks; the
// picture is turned upright by the orientation in its EXIF chunk. Data that ends early and data
// libwebp refuses are failures; see decodePicture. Throws DecodeFailure or DecodeAbandoned.
QImage decodeWebp(QByteArrayView bytes, const FitRule& fit, const DecodeControl& control);

} // namespace duofolio
