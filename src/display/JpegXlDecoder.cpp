// SPDX-License-Identifier: MIT
#include "display/JpegXlDecoder.h"

#include "display/DecodeSupport.h"

#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>
#include <algorithm>
#include <climits>
#include <memory>
#include <new>

namespace duofolio {
namespace {

constexpr const char* kFormat = "JPEG XL";
// The data goes to libjxl this much at a time, so that a decode no longer wanted stops between.
constexpr qsizetype kChunk = qsizetype(1) << 20;
// What libjxl keeps beside the picture it hands over, per pixel, while it renders: measured
// about 3.5 bytes for a lossy 7680 x 4320 page (XYB in floating point, a group at a time),
// taken at 8; a picture in its own colours (lossless) keeps its channels whole as 32-bit
// integers, alpha too.
constexpr qint64 kLossyBytesPerPixel = 8;
constexpr qint64 kLosslessBytesPerPixel = 16;

struct Job {
    std::unique_ptr<JxlDecoder, void (*)(JxlDecoder*)> decoder { JxlDecoderCreate(nullptr), JxlDecoderDestroy };
    std::unique_ptr<void, void (*)(void*)> runner { nullptr, JxlThreadParallelRunnerDestroy };
    QByteArrayView bytes;
    qsizetype fed = 0; // the end of the bytes handed to libjxl so far
    JxlBasicInfo info {};
};

// Feeds the next chunk after the bytes libjxl has not used yet; false when all were fed.
bool feedMore(Job& job)
{
    if (job.fed >= job.bytes.size())
        return false;
    const qsizetype unused = qsizetype(JxlDecoderReleaseInput(job.decoder.get()));
    const qsizetype from = job.fed - unused;
    job.fed = std::min(job.bytes.size(), job.fed + kChunk);
    // The input is never closed: libjxl then asks for more where the data ends early (closed, it
    // would call that an error), and a file cut short is told from a damaged one.
    JxlDecoderSetInput(job.decoder.get(), reinterpret_cast<const uint8_t*>(job.bytes.data() + from),
        size_t(job.fed - from));
    return true;
}

void start(Job& job, QByteArrayView bytes, int events, int threads)
{
    if (!job.decoder)
        throw DecodeFailure { outOfMemoryCause() };
    job.bytes = bytes;
    JxlDecoder* decoder = job.decoder.get();
    if (threads > 1) {
        job.runner.reset(JxlThreadParallelRunnerCreate(nullptr, size_t(threads)));
        if (job.runner)
            JxlDecoderSetParallelRunner(decoder, JxlThreadParallelRunner, job.runner.get());
    }
    if (JxlDecoderSubscribeEvents(decoder, events) != JXL_DEC_SUCCESS)
        throw DecodeFailure { outOfMemoryCause() };
    feedMore(job);
}

[[noreturn]] void fail(const Job& job, const char* what)
{
    if (boxesRunPastEnd(job.bytes) && job.bytes.size() >= 12 && job.bytes[0] == 0)
        throw DecodeFailure { cutShortCause(kFormat) };
    throw DecodeFailure { damagedCause(kFormat, QString::fromLatin1(what)) };
}

// Runs the decoder to the next event worth a caller's look. A file that ends before the
// picture is whole is cut short; libjxl names no cause for an error, so the step that failed
// stands in for it.
JxlDecoderStatus nextEvent(Job& job, const DecodeControl& control, const char* step)
{
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(job.decoder.get());
        if (status == JXL_DEC_ERROR)
            fail(job, step);
        if (status != JXL_DEC_NEED_MORE_INPUT)
            return status;
        throwIfAbandoned(control);
        if (!feedMore(job))
            throw DecodeFailure { cutShortCause(kFormat) };
    }
}

constexpr JxlPixelFormat kRgba8 { 4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0 };
// Pictures of more than 8 bits are taken as floating point, row by row, and brought to 8 bits
// here: libjxl 0.7's 8-bit output of a 10- or 12-bit lossless picture wraps round.
constexpr JxlPixelFormat kRgbaFloat { 4, JXL_TYPE_FLOAT, JXL_NATIVE_ENDIAN, 0 };

// Where the float rows go: the 8-bit RGBA picture. libjxl's threads write disjoint pieces.
struct FloatSink {
    uchar* rgba;
    size_t width;
};

void takeFloatRow(void* opaque, size_t x, size_t y, size_t count, const void* pixels)
{
    const auto& sink = *static_cast<const FloatSink*>(opaque);
    const auto* in = static_cast<const float*>(pixels);
    uchar* out = sink.rgba + (y * sink.width + x) * 4;
    for (size_t i = 0; i < count * 4; ++i)
        out[i] = uchar(std::clamp(in[i] * 255.0f + 0.5f, 0.0f, 255.0f));
}

// The RGBA buffer libjxl writes a picture of the given size into.
std::unique_ptr<uchar[]> outputBuffer(QSize size)
{
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    auto buffer = std::unique_ptr<uchar[]>(new (std::nothrow) uchar[size_t(bytes)]);
    if (!buffer)
        throw DecodeFailure { outOfMemoryCause() };
    return buffer;
}

// The RGBA picture into the fitted size.
QImage fitted(const uchar* rgba, QSize size, QSize target, bool premultiplied)
{
    RowSink sink(size, target);
    if (!sink.isValid())
        throw DecodeFailure { tooLargeCause(size) };
    for (int y = 0; y < size.height(); ++y) {
        qsizetype stride = 0;
        auto* row = reinterpret_cast<QRgb*>(sink.next(1, &stride));
        const uchar* in = rgba + qsizetype(y) * size.width() * 4;
        if (premultiplied) {
            for (int x = 0; x < size.width(); ++x, in += 4)
                row[x] = qRgba(in[0], in[1], in[2], in[3]);
        } else {
            premultipliedFromRgba(in, row, size.width());
        }
        sink.done();
    }
    return sink.take();
}

QSize sizeOf(const JxlBasicInfo& info)
{
    return QSize(int(std::min<uint32_t>(info.xsize, INT_MAX / 8)), int(std::min<uint32_t>(info.ysize, INT_MAX / 8)));
}

} // namespace

QImage decodeJpegXl(QByteArrayView bytes, const FitRule& fit, const DecodeControl& control)
{
    Job job;
    start(job, bytes, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE, control.threads);
    JxlDecoder* decoder = job.decoder.get();
    QSize size, target;
    std::unique_ptr<uchar[]> rgba;
    FloatSink floatSink { nullptr, 0 };
    for (;;) {
        switch (nextEvent(job, control, rgba ? "frame" : "header")) {
        case JXL_DEC_BASIC_INFO: {
            if (JxlDecoderGetBasicInfo(decoder, &job.info) != JXL_DEC_SUCCESS)
                fail(job, "basic info");
            // Upright: libjxl turns the picture by its orientation field as it renders.
            size = sizeOf(job.info);
            if (size.isEmpty())
                fail(job, "empty picture");
            target = fit(size).boundedTo(size).expandedTo(QSize(1, 1));
            const qint64 pixels = qint64(size.width()) * size.height();
            const qint64 library = job.info.uses_original_profile ? kLosslessBytesPerPixel : kLossyBytesPerPixel;
            if (pixels * (4 + library) + qint64(target.width()) * target.height() * 4
                > kDecodeMemoryLimit)
                throw DecodeFailure { tooLargeCause(size) };
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            rgba = outputBuffer(size);
            if (job.info.bits_per_sample > 8) {
                floatSink = { rgba.get(), size_t(size.width()) };
                if (JxlDecoderSetImageOutCallback(decoder, &kRgbaFloat, takeFloatRow, &floatSink)
                    != JXL_DEC_SUCCESS)
                    fail(job, "output buffer");
                break;
            }
            size_t needed = 0;
            if (JxlDecoderImageOutBufferSize(decoder, &kRgba8, &needed) != JXL_DEC_SUCCESS
                || needed != size_t(size.width()) * size_t(size.height()) * 4)
                fail(job, "output buffer");
            if (JxlDecoderSetImageOutBuffer(decoder, &kRgba8, rgba.get(), needed) != JXL_DEC_SUCCESS)
                fail(job, "output buffer");
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            // The first frame: an animation shows it, the rest of the file is not read.
            throwIfAbandoned(control);
            return fitted(rgba.get(), size, target, job.info.alpha_premultiplied);
        case JXL_DEC_SUCCESS:
            fail(job, "no frame");
        default:
            break;
        }
    }
}

namespace {

QImage previewOf(QByteArrayView bytes, const FitRule& fit)
{
    Job job;
    start(job, bytes, JXL_DEC_BASIC_INFO | JXL_DEC_PREVIEW_IMAGE | JXL_DEC_FRAME, 1);
    JxlDecoder* decoder = job.decoder.get();
    const DecodeControl control;
    QSize preview, target;
    std::unique_ptr<uchar[]> rgba;
    bool previewDone = false;
    for (;;) {
        switch (nextEvent(job, control, "preview")) {
        case JXL_DEC_BASIC_INFO: {
            if (JxlDecoderGetBasicInfo(decoder, &job.info) != JXL_DEC_SUCCESS)
                fail(job, "basic info");
            // (The preview of a picture of more than 8 bits would come unscaled, as above; there
            // is no float callback for previews: the picture itself is decoded.)
            if (!job.info.have_preview || job.info.bits_per_sample > 8)
                return {};
            const QSize size = sizeOf(job.info);
            target = fit(size).boundedTo(size).expandedTo(QSize(1, 1));
            preview = QSize(int(std::min<uint32_t>(job.info.preview.xsize, 1 << 16)),
                int(std::min<uint32_t>(job.info.preview.ysize, 1 << 16)));
            // A preview smaller than the thumbnail would be enlarged: the picture does better.
            if (preview.width() < target.width() || preview.height() < target.height())
                return {};
            break;
        }
        case JXL_DEC_NEED_PREVIEW_OUT_BUFFER: {
            size_t needed = 0;
            if (JxlDecoderPreviewOutBufferSize(decoder, &kRgba8, &needed) != JXL_DEC_SUCCESS)
                fail(job, "preview buffer");
            // The preview's own size, upright, as libjxl renders it.
            if (needed != size_t(preview.width()) * size_t(preview.height()) * 4)
                preview = preview.transposed();
            if (needed != size_t(preview.width()) * size_t(preview.height()) * 4)
                fail(job, "preview buffer");
            rgba = outputBuffer(preview);
            if (JxlDecoderSetPreviewOutBuffer(decoder, &kRgba8, rgba.get(), needed) != JXL_DEC_SUCCESS)
                fail(job, "preview buffer");
            break;
        }
        case JXL_DEC_PREVIEW_IMAGE:
            previewDone = true;
            break;
        case JXL_DEC_FRAME:
            // Each frame's header is met, the frames passed over by their sizes: a file cut short
            // still fails.
            break;
        case JXL_DEC_SUCCESS:
            if (!previewDone)
                return {};
            // At the size the picture itself would be fitted to.
            return fitted(rgba.get(), preview, target.boundedTo(preview), job.info.alpha_premultiplied);
        default:
            break;
        }
    }
}

} // namespace

QImage decodeJpegXlPreview(QByteArrayView bytes, const FitRule& fit)
{
    try {
        return previewOf(bytes, fit);
    } catch (const DecodeFailure&) {
        return {}; // the picture itself says what is wrong
    }
}

} // namespace duofolio
