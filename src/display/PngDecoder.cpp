// SPDX-License-Identifier: MIT
#include "display/PngDecoder.h"

#include "display/DecodeSupport.h"
#include "display/DownScaler.h"

#include <QtEndian>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <png.h>
#include <vector>

namespace duofolio {
namespace {

// Everything one decode owns. libpng reports errors by a long jump, which skips destructors,
// so nothing that needs one lives on the stack of the code that libpng may jump out of: it all
// lives here and is released when the job ends.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    QByteArrayView bytes;
    qsizetype position = 0;
    bool cutShort = false;
    bool tooLarge = false;
    bool alpha = false; // an alpha channel or a transparent colour
    char message[256] = {};
    QSize source;
    QImage image;
    std::unique_ptr<DownScaler> scaler;
    std::vector<QRgb> row;

    ~PngJob() { png_destroy_read_struct(&png, &info, nullptr); }
};

PngJob& jobOf(png_structp png)
{
    return *static_cast<PngJob*>(png_get_error_ptr(png));
}

void onError(png_structp png, png_const_charp message)
{
    PngJob& job = jobOf(png);
    std::strncpy(job.message, message, sizeof job.message - 1);
    png_longjmp(png, 1);
}

// Harmless by the time libpng only warns: an unknown chunk, image data past the picture's end.
void onWarning(png_structp, png_const_charp) { }

void readBytes(png_structp png, png_bytep out, size_t length)
{
    PngJob& job = jobOf(png);
    if (length > size_t(job.bytes.size() - job.position)) {
        job.cutShort = true;
        png_error(png, "unexpected end of file");
    }
    std::memcpy(out, job.bytes.data() + job.position, length);
    job.position += qsizetype(length);
}

void premultiply(QRgb* pixels, int count)
{
    for (int i = 0; i < count; ++i)
        pixels[i] = qPremultiply(pixels[i]);
}

// Reads the picture into job.image at the fitted size. Returns false when libpng failed (its
// message is in the job) or the picture is too large; locals here are all trivially destroyed.
bool readPicture(PngJob& job, const FitRule& fit)
{
    if (setjmp(png_jmpbuf(job.png)))
        return false;
    png_set_read_fn(job.png, &job, readBytes);
    // A CRC error in any chunk is damage; libpng would only warn about ancillary ones, such
    // as tRNS, whose loss changes the picture.
    png_set_crc_action(job.png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
    png_read_info(job.png, job.info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(job.png, job.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    job.source = QSize(int(width), int(height)); // libpng limits both to a million
    const QSize target = fit(job.source).boundedTo(job.source);

    // Every colour type and depth becomes 8-bit ARGB in the byte order of a QRgb.
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(job.png, job.info, PNG_INFO_tRNS);
    job.alpha = alpha;
    png_set_expand(job.png); // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    if (depth == 16)
        png_set_scale_16(job.png);
    if (!(colour & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(job.png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(job.png);
    if (!alpha)
        png_set_filler(job.png, 0xFF, PNG_FILLER_AFTER);
#else
    if (alpha)
        png_set_swap_alpha(job.png);
    else
        png_set_filler(job.png, 0xFF, PNG_FILLER_BEFORE);
#endif
    const int passes = png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    if (png_get_rowbytes(job.png, job.info) != size_t(width) * 4)
        png_error(job.png, "unexpected row layout");

    if (passes == 1 && target != job.source) {
        // Row by row into the reduction: the whole picture is never held.
        job.scaler = std::make_unique<DownScaler>(job.source, target);
        job.row.resize(width);
        if (!job.scaler->isValid()) {
            job.tooLarge = true;
            return false;
        }
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(job.png, reinterpret_cast<png_bytep>(job.row.data()), nullptr);
            if (alpha)
                premultiply(job.row.data(), int(width));
            job.scaler->addRow(job.row.data());
        }
        png_read_end(job.png, nullptr);
        job.image = job.scaler->take();
        return true;
    }

    // Whole: at its own size, or interlaced, whose passes each fill in the same rows.
    if (qint64(width) * height * 4 > kDecodeMemoryLimit) {
        job.tooLarge = true;
        return false;
    }
    job.image = QImage(job.source, QImage::Format_ARGB32);
    if (job.image.isNull()) {
        job.tooLarge = true;
        return false;
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(job.png, job.image.scanLine(int(y)), nullptr);
    }
    png_read_end(job.png, nullptr);
    return true;
}

} // namespace

QImage decodePng(QByteArrayView bytes, const FitRule& fit)
{
    PngJob job;
    job.bytes = bytes;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, onError, onWarning);
    if (job.png)
        job.info = png_create_info_struct(job.png);
    if (!job.png || !job.info)
        throw DecodeFailure { outOfMemoryCause() };

    if (!readPicture(job, fit)) {
        // The image data ran out before the last row: the file was cut inside it.
        if (job.cutShort || std::strcmp(job.message, "Not enough image data") == 0)
            throw DecodeFailure { cutShortCause("PNG") };
        if (job.tooLarge)
            throw DecodeFailure { tooLargeCause(job.source) };
        throw DecodeFailure { damagedCause("PNG", QLatin1String(job.message)) };
    }

    QImage image = std::move(job.image);
    if (image.format() == QImage::Format_ARGB32) {
        if (job.alpha)
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
        else // opaque: already premultiplied
            image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.format() != QImage::Format_ARGB32_Premultiplied)
            throw DecodeFailure { outOfMemoryCause() };
        const QSize target = fit(image.size()).boundedTo(image.size());
        image = reducedTo(std::move(image), target); // an interlaced picture, now whole
    }
    return image;
}

} // namespace duofolio
