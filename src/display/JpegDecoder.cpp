// SPDX-License-Identifier: MIT
#include "display/JpegDecoder.h"

#include "display/DecodeSupport.h"
#include "display/DownScaler.h"
#include "display/PictureMemory.h"

#include <QtEndian>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace duofolio {
namespace {

// Everything one decode owns. libjpeg reports errors by a long jump, which skips destructors,
// so nothing that needs one lives on the stack of the code that libjpeg may jump out of: it
// all lives here and is released when the job ends.
struct JpegJob {
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    std::jmp_buf jump {};
    int code = 0;
    char message[JMSG_LENGTH_MAX] = {};
    bool outOfMemory = false;
    bool abandoned = false;
    QSize source;
    QSize target;
    QImage image; // at the decoded size, or already reduced
    std::unique_ptr<DownScaler> scaler;
    std::vector<QRgb> row;

    ~JpegJob() { jpeg_destroy_decompress(&info); }
};

JpegJob& jobOf(j_common_ptr info)
{
    return *static_cast<JpegJob*>(info->client_data);
}

[[noreturn]] void onError(j_common_ptr info)
{
    JpegJob& job = jobOf(info);
    job.code = info->err->msg_code;
    (*info->err->format_message)(info, job.message);
    std::longjmp(job.jump, 1);
}

// libjpeg only warns about data that ends early or does not decode, and goes on with grey; for
// us that is the end of the decode. Its other warnings are harmless.
bool isDamage(int code)
{
    return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE
        || code == JWRN_ARITH_BAD_CODE || code == JWRN_MUST_RESYNC;
}

void onMessage(j_common_ptr info, int level)
{
    if (level < 0 && isDamage(info->err->msg_code))
        onError(info);
}

bool isCutShort(int code)
{
    return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER;
}

bool isTooLarge(int code)
{
    return code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY;
}

// Adobe's inverted CMYK, as Photoshop writes it, converted in place to opaque RGB.
void cmykToRgb(QRgb* pixels, int count)
{
    auto* bytes = reinterpret_cast<const uchar*>(pixels);
    for (int i = 0; i < count; ++i) {
        const uchar* p = bytes + i * 4;
        const int k = p[3];
        pixels[i] = qRgb(k * p[0] / 255, k * p[1] / 255, k * p[2] / 255);
    }
}

// The largest DCT reduction, 1/8 at most, that leaves at least the target size.
unsigned reductionFor(QSize source, QSize target)
{
    unsigned denominator = 8;
    const auto reduced = [&](int side) { return (qint64(side) + denominator - 1) / denominator; };
    while (denominator > 1
        && (reduced(source.width()) < target.width() || reduced(source.height()) < target.height()))
        denominator /= 2;
    return denominator;
}

// Reads the picture into job.image, at the fitted size or at a DCT-reduced size still to be
// brought down to it. Returns false when libjpeg failed (its code and message are in the job)
// or memory ran out; locals here are all trivially destroyed.
bool readPicture(JpegJob& job, QByteArrayView bytes, const FitRule& fit, const DecodeControl& control)
{
    // Between rows, a decode no longer wanted stops.
    const auto stopped = [&job, &control] {
        job.abandoned = control.abandoned && control.abandoned->load(std::memory_order_relaxed);
        return job.abandoned;
    };
    if (setjmp(job.jump))
        return false;
    jpeg_create_decompress(&job.info); // keeps err and client_data
    jpeg_mem_src(
        &job.info, reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned long)(bytes.size()));
    jpeg_read_header(&job.info, TRUE);

    job.source = QSize(int(job.info.image_width), int(job.info.image_height));
    const QSize target = fit(job.source).boundedTo(job.source);
    job.target = target;
    job.info.scale_num = 1;
    job.info.scale_denom = reductionFor(job.source, target);
    const bool cmyk = job.info.jpeg_color_space == JCS_CMYK || job.info.jpeg_color_space == JCS_YCCK;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    job.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
#else
    job.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_ARGB;
#endif
    jpeg_calc_output_dimensions(&job.info);
    const QSize decoded(int(job.info.output_width), int(job.info.output_height));
    // Decoded whole and then reduced by Qt's smooth scaling (fast, on several threads) where
    // that fits the limit beside the coefficients a progressive picture keeps; otherwise
    // reduced row by row as the rows come.
    const qint64 targetBytes = qint64(target.width()) * target.height() * 4;
    const qint64 decodedBytes = qint64(decoded.width()) * decoded.height() * 4;
    qint64 coefficientBytes = 0;
    if (jpeg_has_multiple_scans(&job.info)) {
        for (int c = 0; c < job.info.num_components; ++c) {
            const jpeg_component_info& component = job.info.comp_info[c];
            coefficientBytes += qint64(component.width_in_blocks) * component.height_in_blocks * DCTSIZE2
                * qint64(sizeof(JCOEF));
        }
    }
    const bool whole
        = decoded == target || targetBytes + decodedBytes + coefficientBytes <= kDecodeMemoryLimit;
    // What is left of the limit bounds libjpeg's whole-image buffers; past it libjpeg fails
    // as too large.
    const qint64 pictures = targetBytes + (whole && decoded != target ? decodedBytes : 0);
    job.info.mem->max_memory_to_use = long(std::max<qint64>(kDecodeMemoryLimit - pictures, 16 << 20));
    jpeg_start_decompress(&job.info);

    if (whole) {
        job.image = newPicture(decoded, QImage::Format_ARGB32_Premultiplied);
        if (job.image.isNull()) {
            job.outOfMemory = true;
            return false;
        }
        while (job.info.output_scanline < job.info.output_height) {
            if (stopped())
                return false;
            JSAMPROW rows[8];
            const int first = int(job.info.output_scanline);
            const int count = std::min(8, decoded.height() - first);
            for (int i = 0; i < count; ++i)
                rows[i] = job.image.scanLine(first + i);
            const int read = int(jpeg_read_scanlines(&job.info, rows, JDIMENSION(count)));
            if (read == 0)
                break; // cannot happen with data in memory; finishing then reports the shortfall
            if (cmyk) {
                for (int i = 0; i < read; ++i)
                    cmykToRgb(reinterpret_cast<QRgb*>(rows[i]), decoded.width());
            }
        }
    } else {
        job.scaler = std::make_unique<DownScaler>(decoded, target);
        job.row.resize(size_t(decoded.width()));
        if (!job.scaler->isValid()) {
            job.outOfMemory = true;
            return false;
        }
        while (job.info.output_scanline < job.info.output_height) {
            if (job.info.output_scanline % 8 == 0 && stopped())
                return false;
            JSAMPROW rows[1] = { reinterpret_cast<JSAMPROW>(job.row.data()) };
            if (jpeg_read_scanlines(&job.info, rows, 1) != 1)
                break;
            if (cmyk)
                cmykToRgb(job.row.data(), decoded.width());
            job.scaler->addRow(job.row.data());
        }
        job.image = job.scaler->take();
    }
    // Up to the end-of-image marker: a file that stops before it was cut short.
    jpeg_finish_decompress(&job.info);
    return true;
}

} // namespace

QImage decodeJpeg(QByteArrayView bytes, const FitRule& fit, const DecodeControl& control)
{
    JpegJob job;
    job.info.err = jpeg_std_error(&job.errors);
    job.info.client_data = &job;
    job.errors.error_exit = onError;
    job.errors.emit_message = onMessage;
    if (!readPicture(job, bytes, fit, control)) {
        if (job.abandoned)
            throw DecodeAbandoned {};
        if (job.outOfMemory || isTooLarge(job.code))
            throw DecodeFailure { tooLargeCause(job.source) };
        if (isCutShort(job.code))
            throw DecodeFailure { cutShortCause("JPEG") };
        throw DecodeFailure { damagedCause("JPEG", QLatin1String(job.message)) };
    }
    return reducedTo(std::move(job.image), job.target);
}

} // namespace duofolio
