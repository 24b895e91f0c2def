// SPDX-License-Identifier: MIT
#include "display/WebpDecoder.h"

#include "display/DecodeSupport.h"
#include "display/ExifOrientation.h"
#include "display/PictureMemory.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>
#include <webp/decode.h>
#include <webp/demux.h>

namespace duofolio {
namespace {

constexpr const char* kFormat = "WebP";
// The data goes to libwebp this much at a time, so that a decode no longer wanted stops between.
constexpr qsizetype kChunk = qsizetype(256) << 10;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr WEBP_CSP_MODE kPremultipliedArgb = MODE_bgrA;
#else
constexpr WEBP_CSP_MODE kPremultipliedArgb = MODE_Argb;
#endif

QString statusText(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
        return QStringLiteral("out of memory");
    case VP8_STATUS_INVALID_PARAM:
        return QStringLiteral("invalid parameter");
    case VP8_STATUS_BITSTREAM_ERROR:
        return QStringLiteral("bitstream error");
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return QStringLiteral("unsupported feature");
    default:
        return QStringLiteral("status %1").arg(int(status));
    }
}

[[noreturn]] void fail(VP8StatusCode status, QByteArrayView bytes)
{
    if (status == VP8_STATUS_NOT_ENOUGH_DATA || status == VP8_STATUS_SUSPENDED || riffRunsPastEnd(bytes))
        throw DecodeFailure { cutShortCause(kFormat) };
    if (status == VP8_STATUS_OUT_OF_MEMORY)
        throw DecodeFailure { outOfMemoryCause() };
    throw DecodeFailure { damagedCause(kFormat, statusText(status)) };
}

// The orientation in the file's EXIF chunk, 1 where there is none.
int orientationOf(QByteArrayView bytes)
{
    const WebPData data { reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size()) };
    const std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer*)> demux(WebPDemux(&data), WebPDemuxDelete);
    if (!demux || !(WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG))
        return 1;
    WebPChunkIterator chunk;
    if (!WebPDemuxGetChunk(demux.get(), "EXIF", 1, &chunk))
        return 1;
    QByteArrayView tiff(reinterpret_cast<const char*>(chunk.chunk.bytes), qsizetype(chunk.chunk.size));
    // Some writers keep the "Exif\0\0" a JPEG's segment starts with.
    if (tiff.size() >= 6 && tiff.first(6) == QByteArrayView("Exif\0\0", 6))
        tiff = tiff.sliced(6);
    const int orientation = ExifOrientation::fromTiff(tiff);
    WebPDemuxReleaseChunkIterator(&chunk);
    return orientation;
}

// A still picture: libwebp scales it to the target as it decodes, fed a chunk at a time.
QImage decodeStill(QByteArrayView bytes, WebPDecoderConfig& config, QSize target, const DecodeControl& control)
{
    const WebPBitstreamFeatures& features = config.input;
    const QSize stored(features.width, features.height);
    const qint64 pixels = qint64(stored.width()) * stored.height();
    // The lossless decoder keeps the whole picture as it decodes; the lossy one a few rows, and
    // its alpha plane whole.
    const qint64 library = features.format == 2 ? pixels * 4 : (features.has_alpha ? pixels : 0);
    if (library + qint64(target.width()) * target.height() * 4 > kDecodeMemoryLimit)
        throw DecodeFailure { tooLargeCause(stored) };
    QImage image = newPicture(target, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw DecodeFailure { tooLargeCause(stored) };

    WebPDecBuffer& output = config.output;
    output.colorspace = kPremultipliedArgb;
    output.is_external_memory = 1;
    output.u.RGBA.rgba = image.bits();
    output.u.RGBA.stride = int(image.bytesPerLine());
    output.u.RGBA.size = size_t(image.sizeInBytes());
    if (target != stored) {
        config.options.use_scaling = 1;
        config.options.scaled_width = target.width();
        config.options.scaled_height = target.height();
    }
    config.options.use_threads = control.threads > 1;
    const std::unique_ptr<WebPIDecoder, void (*)(WebPIDecoder*)> decoder(
        WebPIDecode(nullptr, 0, &config), WebPIDelete);
    if (!decoder)
        throw DecodeFailure { outOfMemoryCause() };
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    for (qsizetype fed = 0; status == VP8_STATUS_SUSPENDED && fed < bytes.size();) {
        throwIfAbandoned(control);
        fed = std::min(bytes.size(), fed + kChunk);
        status = WebPIUpdate(decoder.get(), reinterpret_cast<const uint8_t*>(bytes.data()), size_t(fed));
    }
    if (status != VP8_STATUS_OK)
        fail(status, bytes);
    return image;
}

// An animation's first frame, as libwebp's animation decoder composes it on the canvas.
QImage decodeFirstFrame(QByteArrayView bytes, const FitRule& fit, const DecodeControl& control)
{
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        throw DecodeFailure { outOfMemoryCause() };
    options.color_mode = kPremultipliedArgb == MODE_bgrA ? MODE_bgrA : MODE_rgbA;
    options.use_threads = control.threads > 1;
    const WebPData data { reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size()) };
    const std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(
        WebPAnimDecoderNew(&data, &options), WebPAnimDecoderDelete);
    if (!decoder)
        fail(VP8_STATUS_BITSTREAM_ERROR, bytes);
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info))
        fail(VP8_STATUS_BITSTREAM_ERROR, bytes);
    const QSize size(int(info.canvas_width), int(info.canvas_height));
    const QSize target = fit(size).boundedTo(size).expandedTo(QSize(1, 1));
    // The canvas and the frame before it, and the fitted picture.
    if (qint64(size.width()) * size.height() * 8 + qint64(target.width()) * target.height() * 4
        > kDecodeMemoryLimit)
        throw DecodeFailure { tooLargeCause(size) };
    throwIfAbandoned(control);
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp))
        fail(VP8_STATUS_BITSTREAM_ERROR, bytes);
    RowSink sink(size, target);
    if (!sink.isValid())
        throw DecodeFailure { tooLargeCause(size) };
    for (int y = 0; y < size.height(); ++y) {
        qsizetype stride = 0;
        uchar* row = sink.next(1, &stride);
        const uint8_t* in = canvas + qsizetype(y) * size.width() * 4;
        if (kPremultipliedArgb == MODE_bgrA) {
            std::memcpy(row, in, size_t(size.width()) * 4);
        } else {
            auto* out = reinterpret_cast<QRgb*>(row);
            for (int x = 0; x < size.width(); ++x, in += 4)
                out[x] = qRgba(in[0], in[1], in[2], in[3]);
        }
        sink.done();
    }
    return sink.take();
}

} // namespace

QImage decodeWebp(QByteArrayView bytes, const FitRule& fit, const DecodeControl& control)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        throw DecodeFailure { outOfMemoryCause() };
    const VP8StatusCode status
        = WebPGetFeatures(reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size()), &config.input);
    if (status != VP8_STATUS_OK)
        fail(status, bytes);
    const int orientation = orientationOf(bytes);
    const FitRule fitStored = storedFit(fit, orientation);
    if (config.input.has_animation)
        return turnedUpright(decodeFirstFrame(bytes, fitStored, control), orientation);
    const QSize stored(config.input.width, config.input.height);
    const QSize target = fitStored(stored).boundedTo(stored).expandedTo(QSize(1, 1));
    return turnedUpright(decodeStill(bytes, config, target, control), orientation);
}

} // namespace duofolio
