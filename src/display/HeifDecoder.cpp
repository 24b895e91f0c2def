// SPDX-License-Identifier: MIT
#include "display/HeifDecoder.h"

#include "display/DecodeSupport.h"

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
