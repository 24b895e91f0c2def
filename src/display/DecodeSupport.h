// SPDX-License-Identifier: MIT
#pragma once

#include "display/DownScaler.h"
#include "display/PictureDecoder.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <memory>
#include <vector>

// What the decoders built on the formats' own libraries share: the causes they report, the
// way rows reach the fitted picture, the check for a decode no longer wanted, and the box
// walks that tell a file cut short from a damaged one.
namespace duofolio {

// "<format> データが途中で切れています" and "<format> データが壊れています (<message>)".
QString cutShortCause(const char* format);
QString damagedCause(const char* format, const QString& message);
// "メモリが足りません"
QString outOfMemoryCause();

// Throws DecodeAbandoned when the caller no longer wants the picture.
void throwIfAbandoned(const DecodeControl& control);

// The fit rule for a picture stored turned (EXIF orientation): it asks `fit` with the upright
// size and gives the stored form of the answer.
FitRule storedFit(const FitRule& fit, int orientation);
// The picture turned upright; throws DecodeFailure when memory runs out.
QImage turnedUpright(QImage stored, int orientation);

// Takes a picture's rows top to bottom, 8-bit premultiplied ARGB, into the fitted size: straight
// into the picture when it keeps its size, otherwise through a DownScaler, so that only the
// fitted picture and a few rows are ever held.
class RowSink {
public:
    RowSink(QSize source, QSize target);
    // False when the picture could not be allocated.
    bool isValid() const;
    // True when the rows go straight into the picture, at their own size.
    bool keepsSize() const { return !mScaler; }
    // Room for the next `count` rows, each source.width() pixels, `*stride` bytes apart.
    uchar* next(int count, qsizetype* stride);
    // The rows handed out by next() are written.
    void done();
    QImage take();

private:
    QSize mSource;
    int mRow = 0;
    int mCount = 0;
    QImage mWhole;
    std::unique_ptr<DownScaler> mScaler;
    std::vector<QRgb> mRows;
};

// Straight 8-bit RGBA (in that byte order) to premultiplied QRgb.
void premultipliedFromRgba(const uchar* rgba, QRgb* out, int count);

// An ISO base media file (AVIF, HEIF, the JPEG XL container): true when a top-level box runs
// past the end of the bytes, so the file was cut short.
bool boxesRunPastEnd(QByteArrayView bytes);
// The same for a RIFF file (WebP): its size field promises more bytes than there are.
bool riffRunsPastEnd(QByteArrayView bytes);

} // namespace duofolio
