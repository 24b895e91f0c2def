// SPDX-License-Identifier: MIT
#include "display/AvifDecoder.h"

#include "display/DecodeSupport.h"
#include "display/ExifOrientation.h"

#include <avif/avif.h>
#include <cstring>
#include <memory>
#include <vector>

namespace duofolio {
namespace {

constexpr const char* kFormat = "AVIF";
// Rows converted from YUV at a time when the picture is reduced.
constexpr int kBand = 256;
// Rows above and below a band that its conversion sees (even, for 4:2:0).
constexpr int kMargin = 4;

struct DecoderDeleter {
    void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};

[[noreturn]] void fail(avifResult result, const avifDecoder& decoder, QByteArrayView bytes)
{
    if (result == AVIF_RESULT_TRUNCATED_DATA || boxesRunPastEnd(bytes))
        throw DecodeFailure { cutShortCause(kFormat) };
    if (result == AVIF_RESULT_OUT_OF_MEMORY)
        throw DecodeFailure { outOfMemoryCause() };
    QString message = QString::fromUtf8(avifResultToString(result));
    if (decoder.diag.error[0] != '\0')
        message += QStringLiteral(": ") + QString::fromUtf8(decoder.diag.error);
    throw DecodeFailure { damagedCause(kFormat, message) };
}

// The EXIF orientation that turns the stored picture upright: irot first, then imir.
int rotationOf(const avifImage& image)
{
    if (!(image.transformFlags & AVIF_TRANSFORM_IROT))
        return 1;
    // irot turns anticlockwise by a quarter per step.
    static constexpr int kByAngle[4] = { 1, 8, 3, 6 };
    return kByAngle[image.irot.angle & 3];
}

int mirrorOf(const avifImage& image)
{
    if (!(image.transformFlags & AVIF_TRANSFORM_IMIR))
        return 1;
    return image.imir.mode == 0 ? 4 : 2; // top and bottom exchanged, or left and right
}

// The memory the decode takes: the YUV planes (and the AV1 decoder's own copy of them), the
// alpha plane likewise, and the fitted picture.
qint64 memoryNeeded(const avifImage& image, bool alphaPresent, QSize target)
{
    const qint64 pixels = qint64(image.width) * image.height;
    const qint64 sample = image.depth > 8 ? 2 : 1;
    qint64 chroma = 0;
    switch (image.yuvFormat) {
    case AVIF_PIXEL_FORMAT_YUV444:
        chroma = 2 * pixels;
        break;
    case AVIF_PIXEL_FORMAT_YUV422:
        chroma = pixels;
        break;
    case AVIF_PIXEL_FORMAT_YUV420:
        chroma = pixels / 2;
        break;
    default:
        break;
    }
    const qint64 alpha = alphaPresent ? pixels : 0;
    return 2 * sample * (pixels + chroma + alpha) + qint64(target.width()) * target.height() * 4;
}

// 8-bit premultiplied ARGB in the byte order of a QRgb, for the image's size.
avifRGBImage rgbFor(const avifImage& image, ChromaUpsampling upsampling)
{
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, &image);
    rgb.depth = 8;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    rgb.format = AVIF_RGB_FORMAT_BGRA;
#else
    rgb.format = AVIF_RGB_FORMAT_ARGB;
#endif
    rgb.alphaPremultiplied = AVIF_TRUE;
    if (upsampling == ChromaUpsampling::Nearest)
        rgb.chromaUpsampling = AVIF_CHROMA_UPSAMPLING_FASTEST;
    return rgb;
}

} // namespace

// A reduced picture is converted a band of rows at a time. Each band is converted with a margin
// of chroma rows above and below, so that libavif's chroma upsampling sees the same neighbours
// as in a conversion of the whole picture, and only the band's own rows are kept.
void yuvIntoRows(
    const avifImage& image, RowSink& sink, const DecodeControl& control, const char* format, ChromaUpsampling upsampling)
{
    if (sink.keepsSize()) {
        // At its own size: converted whole, straight into the picture.
        avifRGBImage rgb = rgbFor(image, upsampling);
        qsizetype stride = 0;
        rgb.pixels = sink.next(int(image.height), &stride);
        rgb.rowBytes = uint32_t(stride);
        const avifResult result = avifImageYUVToRGB(&image, &rgb);
        if (result != AVIF_RESULT_OK)
            throw DecodeFailure { damagedCause(format, QString::fromUtf8(avifResultToString(result))) };
        sink.done();
        return;
    }
    const int height = int(image.height);
    const int width = int(image.width);
    std::vector<QRgb> scratch;
    // 4:2:0 chroma rows are shared by two picture rows: views start on even rows.
    for (int y = 0; y < height; y += kBand) {
        throwIfAbandoned(control);
        const int rows = std::min(kBand, height - y);
        const int top = std::max(0, y - kMargin);
        const int bottom = std::min(height, y + rows + kMargin);
        avifImage* view = avifImageCreateEmpty();
        if (!view)
            throw DecodeFailure { outOfMemoryCause() };
        const std::unique_ptr<avifImage, void (*)(avifImage*)> owner(view, avifImageDestroy);
        const avifCropRect rect { 0, uint32_t(top), image.width, uint32_t(bottom - top) };
        if (avifImageSetViewRect(view, &image, &rect) != AVIF_RESULT_OK)
            throw DecodeFailure { damagedCause(format, QStringLiteral("view rect")) };
        scratch.resize(size_t(width) * size_t(bottom - top));
        avifRGBImage rgb = rgbFor(*view, upsampling);
        rgb.pixels = reinterpret_cast<uint8_t*>(scratch.data());
        rgb.rowBytes = uint32_t(width) * 4;
        const avifResult result = avifImageYUVToRGB(view, &rgb);
        if (result != AVIF_RESULT_OK)
            throw DecodeFailure { damagedCause(format, QString::fromUtf8(avifResultToString(result))) };
        qsizetype stride = 0;
        uchar* out = sink.next(rows, &stride);
        for (int i = 0; i < rows; ++i)
            std::memcpy(out + i * stride, scratch.data() + size_t(y - top + i) * size_t(width), size_t(width) * 4);
        sink.done();
    }
}

QImage decodeAvif(QByteArrayView bytes, const FitRule& fit, const DecodeControl& control)
{
    std::unique_ptr<avifDecoder, DecoderDeleter> owner(avifDecoderCreate());
    avifDecoder* decoder = owner.get();
    if (!decoder)
        throw DecodeFailure { outOfMemoryCause() };
    decoder->maxThreads = std::max(1, control.threads);
    decoder->ignoreXMP = AVIF_TRUE;
    decoder->ignoreExif = AVIF_TRUE; // irot and imir say how the picture stands
    avifResult result = avifDecoderSetIOMemory(
        decoder, reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size()));
    if (result == AVIF_RESULT_OK)
        result = avifDecoderParse(decoder);
    if (result != AVIF_RESULT_OK)
        fail(result, *decoder, bytes);

    const avifImage& header = *decoder->image;
    const int rotation = rotationOf(header);
    const int mirror = mirrorOf(header);
    const QSize stored(int(header.width), int(header.height));
    if (stored.isEmpty())
        throw DecodeFailure { damagedCause(kFormat, QStringLiteral("empty picture")) };
    // Both turns together stand the picture up; fit sees the upright size.
    const QSize upright = ExifOrientation::uprightSize(stored, rotation);
    const QSize fitted = fit(upright).boundedTo(upright);
    const QSize target = ExifOrientation::uprightSize(fitted, rotation).boundedTo(stored);
    if (memoryNeeded(header, decoder->alphaPresent, target) > kDecodeMemoryLimit)
        throw DecodeFailure { tooLargeCause(upright) };

    throwIfAbandoned(control);
    result = avifDecoderNextImage(decoder);
    if (result != AVIF_RESULT_OK)
        fail(result, *decoder, bytes);
    const avifImage& image = *decoder->image;
    if (QSize(int(image.width), int(image.height)) != stored)
        throw DecodeFailure { damagedCause(kFormat, QStringLiteral("frame size differs")) };
    RowSink sink(stored, target.expandedTo(QSize(1, 1)));
    if (!sink.isValid())
        throw DecodeFailure { tooLargeCause(upright) };
    yuvIntoRows(image, sink, control, kFormat, ChromaUpsampling::Smooth);
    return turnedUpright(turnedUpright(sink.take(), rotation), mirror);
}

} // namespace duofolio
