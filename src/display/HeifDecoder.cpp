// SPDX-License-Identifier: MIT
#include "display/HeifDecoder.h"

#include "display/AvifDecoder.h"
#include "display/ByteWindow.h"
#include "display/DecodeSupport.h"

#include <avif/avif.h>
#include <libheif/heif.h>
#include <algorithm>
#include <memory>
#include <vector>

namespace duofolio {
namespace {

constexpr const char* kFormat = "HEIF";

using Context = std::unique_ptr<heif_context, void (*)(heif_context*)>;
using Handle = std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)>;
using Image = std::unique_ptr<heif_image, void (*)(const heif_image*)>;
using Options = std::unique_ptr<heif_decoding_options, void (*)(heif_decoding_options*)>;
using Nclx = std::unique_ptr<heif_color_profile_nclx, void (*)(heif_color_profile_nclx*)>;
using AvifView = std::unique_ptr<avifImage, void (*)(avifImage*)>;

void check(const heif_error& error, QByteArrayView bytes)
{
    if (error.code == heif_error_Ok)
        return;
    if (error.code == heif_error_Memory_allocation_error)
        throw DecodeFailure { outOfMemoryCause() };
    if (error.subcode == heif_suberror_End_of_data || boxesRunPastEnd(bytes))
        throw DecodeFailure { cutShortCause(kFormat) };
    throw DecodeFailure { damagedCause(kFormat, QString::fromUtf8(error.message)) };
}

Context openContext(QByteArrayView bytes, int threads)
{
    Context context(heif_context_alloc(), heif_context_free);
    if (!context)
        throw DecodeFailure { outOfMemoryCause() };
    heif_context_set_max_decoding_threads(context.get(), std::max(1, threads));
    check(heif_context_read_from_memory_without_copy(context.get(), bytes.data(), size_t(bytes.size()), nullptr),
        bytes);
    return context;
}

Handle primaryImage(heif_context* context, QByteArrayView bytes)
{
    heif_image_handle* handle = nullptr;
    check(heif_context_get_primary_image_handle(context, &handle), bytes);
    return Handle(handle, heif_image_handle_release);
}

// The size an image has as shown: after its transforms (a quarter turn swaps the sides).
QSize shownSize(const heif_image_handle* handle)
{
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

// The rows of the decoded 8-bit RGB or RGBA picture into the fitted size.
QImage fitted(const heif_image* image, QSize size, QSize target, bool alpha, bool premultiplied)
{
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    if (!plane || heif_image_get_bits_per_pixel_range(image, heif_channel_interleaved) != 8)
        throw DecodeFailure { damagedCause(kFormat, QStringLiteral("no 8-bit picture")) };
    RowSink sink(size, target);
    if (!sink.isValid())
        throw DecodeFailure { tooLargeCause(size) };
    for (int y = 0; y < size.height(); ++y) {
        qsizetype rowStride = 0;
        auto* row = reinterpret_cast<QRgb*>(sink.next(1, &rowStride));
        const uint8_t* in = plane + qsizetype(y) * stride;
        if (!alpha) {
            for (int x = 0; x < size.width(); ++x, in += 3)
                row[x] = qRgb(in[0], in[1], in[2]);
        } else if (premultiplied) {
            for (int x = 0; x < size.width(); ++x, in += 4)
                row[x] = qRgba(in[0], in[1], in[2], in[3]);
        } else {
            premultipliedFromRgba(in, row, size.width());
        }
        sink.done();
    }
    return sink.take();
}

// 8-bit HEVC YCbCr without alpha, the common case, is taken from libheif as decoded and
// converted straight into the fitted rows: libheif's own conversion writes a whole RGB copy
// first. libheif says the chroma format only after the decode (and asked for YCbCr of any
// format, makes it 4:4:4): it is read from the file. heif_chroma_undefined: libheif converts.
heif_chroma ycbcrChroma(const heif_image_handle* handle, QByteArrayView bytes)
{
    if (heif_image_handle_has_alpha_channel(handle) != 0 || heif_image_handle_get_luma_bits_per_pixel(handle) != 8
        || heif_image_handle_get_chroma_bits_per_pixel(handle) != 8)
        return heif_chroma_undefined;
    switch (HeaderSize::Formats::hevcChromaFormat(bytes).value_or(0)) {
    case 1:
        return heif_chroma_420;
    case 2:
        return heif_chroma_422;
    case 3:
        return heif_chroma_444;
    default:
        return heif_chroma_undefined;
    }
}

// How the YCbCr is to be read: the decoded picture's own colour description, else the file's;
// without either, BT.601 at full range, as libheif reads it.
Nclx colourOf(const heif_image* image, const heif_image_handle* handle)
{
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_get_nclx_color_profile(image, &nclx).code == heif_error_Ok && nclx)
        return Nclx(nclx, heif_nclx_color_profile_free);
    nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx)
        return Nclx(nclx, heif_nclx_color_profile_free);
    return Nclx(nullptr, heif_nclx_color_profile_free);
}

// libavif's description of libheif's planes (not owned), for its conversion; null when the
// decoded picture is not 8-bit 4:2:0, 4:2:2 or 4:4:4 YCbCr.
AvifView ycbcrView(const heif_image* image, const heif_image_handle* handle)
{
    AvifView view(nullptr, avifImageDestroy);
    avifPixelFormat format = AVIF_PIXEL_FORMAT_NONE;
    switch (heif_image_get_chroma_format(image)) {
    case heif_chroma_420:
        format = AVIF_PIXEL_FORMAT_YUV420;
        break;
    case heif_chroma_422:
        format = AVIF_PIXEL_FORMAT_YUV422;
        break;
    case heif_chroma_444:
        format = AVIF_PIXEL_FORMAT_YUV444;
        break;
    default:
        return view;
    }
    static constexpr heif_channel kChannels[3] = { heif_channel_Y, heif_channel_Cb, heif_channel_Cr };
    const int width = heif_image_get_width(image, heif_channel_Y);
    const int height = heif_image_get_height(image, heif_channel_Y);
    if (width <= 0 || height <= 0)
        return view;
    view.reset(avifImageCreateEmpty());
    if (!view)
        throw DecodeFailure { outOfMemoryCause() };
    for (int i = 0; i < 3; ++i) {
        int stride = 0;
        const uint8_t* plane = heif_image_get_plane_readonly(image, kChannels[i], &stride);
        if (!plane || heif_image_get_bits_per_pixel_range(image, kChannels[i]) != 8)
            return AvifView(nullptr, avifImageDestroy);
        view->yuvPlanes[i] = const_cast<uint8_t*>(plane); // read only: the view never writes
        view->yuvRowBytes[i] = uint32_t(stride);
    }
    view->imageOwnsYUVPlanes = AVIF_FALSE;
    view->width = uint32_t(width);
    view->height = uint32_t(height);
    view->depth = 8;
    view->yuvFormat = format;
    const Nclx nclx = colourOf(image, handle);
    view->yuvRange = !nclx || nclx->full_range_flag ? AVIF_RANGE_FULL : AVIF_RANGE_LIMITED;
    // The code points are the same in both libraries (ISO/IEC 23091-2).
    view->matrixCoefficients = nclx ? avifMatrixCoefficients(nclx->matrix_coefficients)
                                    : avifMatrixCoefficients(AVIF_MATRIX_COEFFICIENTS_BT601);
    view->colorPrimaries = nclx ? avifColorPrimaries(nclx->color_primaries) : avifColorPrimaries(AVIF_COLOR_PRIMARIES_BT709);
    view->transferCharacteristics = nclx ? avifTransferCharacteristics(nclx->transfer_characteristics)
                                         : avifTransferCharacteristics(AVIF_TRANSFER_CHARACTERISTICS_SRGB);
    return view;
}

QImage decodeHandle(const heif_image_handle* handle, QByteArrayView bytes, const FitRule& fit,
    const DecodeControl& control)
{
    const QSize size = shownSize(handle);
    if (size.isEmpty())
        throw DecodeFailure { damagedCause(kFormat, QStringLiteral("empty picture")) };
    const QSize target = fit(size).boundedTo(size).expandedTo(QSize(1, 1));
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    // The decoder's YUV (up to 16 bits a sample, 4:4:4 at most, alpha too), libheif's copy of
    // it, the 8-bit RGB(A) it is converted to, and the fitted picture.
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 sample = heif_image_handle_get_luma_bits_per_pixel(handle) > 8 ? 2 : 1;
    const qint64 needed = pixels * (2 * sample * (alpha ? 4 : 3) + (alpha ? 4 : 3))
        + qint64(target.width()) * target.height() * 4;
    if (needed > kDecodeMemoryLimit)
        throw DecodeFailure { tooLargeCause(size) };

    Options options(heif_decoding_options_alloc(), heif_decoding_options_free);
    if (!options)
        throw DecodeFailure { outOfMemoryCause() };
    options->convert_hdr_to_8bit = 1;
    if (options->version >= 3)
        options->strict_decoding = 1; // damage is an error, never a picture with holes
    throwIfAbandoned(control);
    if (const heif_chroma chroma = ycbcrChroma(handle, bytes); chroma != heif_chroma_undefined) {
        heif_image* decoded = nullptr;
        check(heif_decode_image(handle, &decoded, heif_colorspace_YCbCr, chroma, options.get()), bytes);
        const Image image(decoded, heif_image_release);
        throwIfAbandoned(control);
        if (const AvifView view = ycbcrView(decoded, handle)) {
            if (QSize(int(view->width), int(view->height)) != size)
                throw DecodeFailure { damagedCause(kFormat, QStringLiteral("picture size differs")) };
            RowSink sink(size, target);
            if (!sink.isValid())
                throw DecodeFailure { tooLargeCause(size) };
            yuvIntoRows(*view, sink, control, kFormat, ChromaUpsampling::Nearest);
            return sink.take();
        }
    }
    heif_image* decoded = nullptr;
    check(heif_decode_image(handle, &decoded, heif_colorspace_RGB,
              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get()),
        bytes);
    const Image image(decoded, heif_image_release);
    throwIfAbandoned(control);
    const QSize decodedSize(heif_image_get_width(decoded, heif_channel_interleaved),
        heif_image_get_height(decoded, heif_channel_interleaved));
    if (decodedSize != size)
        throw DecodeFailure { damagedCause(kFormat, QStringLiteral("picture size differs")) };
    return fitted(decoded, size, target, alpha, heif_image_is_premultiplied_alpha(decoded) != 0);
}

} // namespace

QImage decodeHeif(QByteArrayView bytes, const FitRule& fit, const DecodeControl& control)
{
    const Context context = openContext(bytes, control.threads);
    const Handle primary = primaryImage(context.get(), bytes);
    return decodeHandle(primary.get(), bytes, fit, control);
}

QImage decodeHeifThumbnail(QByteArrayView bytes, const FitRule& fit)
{
    if (boxesRunPastEnd(bytes))
        return {}; // the picture itself says it was cut short
    try {
        const Context context = openContext(bytes, 1);
        const Handle primary = primaryImage(context.get(), bytes);
        const QSize size = shownSize(primary.get());
        const QSize target = fit(size).boundedTo(size);
        const int count = heif_image_handle_get_number_of_thumbnails(primary.get());
        if (count <= 0 || target.isEmpty())
            return {};
        std::vector<heif_item_id> ids(static_cast<size_t>(count));
        heif_image_handle_get_list_of_thumbnail_IDs(primary.get(), ids.data(), count);
        // The smallest thumbnail that covers the fitted size and stands as the picture does.
        Handle best(nullptr, heif_image_handle_release);
        for (const heif_item_id id : ids) {
            heif_image_handle* thumbnail = nullptr;
            if (heif_image_handle_get_thumbnail(primary.get(), id, &thumbnail).code != heif_error_Ok)
                continue;
            Handle owned(thumbnail, heif_image_handle_release);
            const QSize thumbSize = shownSize(thumbnail);
            const bool covers = thumbSize.width() >= target.width() && thumbSize.height() >= target.height();
            const bool sameWay = (thumbSize.width() >= thumbSize.height()) == (size.width() >= size.height());
            if (covers && sameWay && (!best || thumbSize.width() < shownSize(best.get()).width()))
                best = std::move(owned);
        }
        if (!best)
            return {};
        // At the size the picture itself would be fitted to.
        return decodeHandle(best.get(), bytes, [target](QSize thumb) { return target.boundedTo(thumb); },
            DecodeControl {});
    } catch (const DecodeFailure&) {
        return {}; // a damaged thumbnail: the picture itself is decoded instead
    }
}

} // namespace duofolio
