// SPDX-License-Identifier: MIT
#include "support/PictureFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QtEndian>
#include <csetjmp>
#include <cstdio>
#include <gtest/gtest.h>
#include <png.h>
#include <vector>
#include <zlib.h>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace duofolio::test {

QString goImageDir()
{
    return QStringLiteral("/usr/share/go-1.19/src/image");
}

QString pngSuiteDir()
{
    return goImageDir() + QStringLiteral("/png/testdata/pngsuite");
}

QStringList pngSuiteFiles()
{
    const QStringList files
        = QDir(pngSuiteDir()).entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name);
    EXPECT_GE(files.size(), 30) << "PngSuite not found in " << pngSuiteDir().toStdString()
                                << ": install golang-1.19-src (scripts/deps.sh)";
    return files;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QImage referenceDecode(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG")) {
        // ImageMagick, told to keep the samples as they are (no gamma correction, as on
        // screen); Qt's reader drops a 16-bit colour key.
        const QSize size(
            qFromBigEndian<qint32>(bytes.constData() + 16), qFromBigEndian<qint32>(bytes.constData() + 20));
        QProcess magick;
        magick.start(QStringLiteral("convert"),
            { QStringLiteral("png:-"), QStringLiteral("-set"), QStringLiteral("colorspace"),
                QStringLiteral("sRGB"), QStringLiteral("-depth"), QStringLiteral("8"),
                QStringLiteral("BGRA:-") });
        magick.write(bytes);
        magick.closeWriteChannel();
        magick.waitForFinished(-1);
        const QByteArray pixels = magick.readAllStandardOutput();
        EXPECT_EQ(pixels.size(), qsizetype(size.width()) * size.height() * 4)
            << "ImageMagick (convert) failed";
        if (pixels.size() != qsizetype(size.width()) * size.height() * 4)
            return {};
        QImage image(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y) // BGRA bytes are a little-endian QRgb
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y,
                    qFromLittleEndian<quint32>(pixels.constData() + (qsizetype(y) * size.width() + x) * 4));
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    EXPECT_FALSE(image.isNull()) << reader.errorString().toStdString();
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Difference difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return { 255, 255 };
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Difference d;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            for (int shift = 0; shift < 32; shift += 8) {
                const int e = std::abs(int((p[col] >> shift) & 0xff) - int((q[col] >> shift) & 0xff));
                d.largest = std::max(d.largest, e);
                sum += e;
            }
        }
    }
    d.mean = sum / (4.0 * x.width() * x.height());
    return d;
}

namespace {

struct PngMemory {
    const QByteArray* in = nullptr;
    qsizetype position = 0;
    QByteArray out;
};

void readMemory(png_structp png, png_bytep data, size_t length)
{
    auto* memory = static_cast<PngMemory*>(png_get_io_ptr(png));
    if (length > size_t(memory->in->size() - memory->position))
        png_error(png, "end of data");
    std::memcpy(data, memory->in->constData() + memory->position, length);
    memory->position += qsizetype(length);
}

void writeMemory(png_structp png, png_bytep data, size_t length)
{
    static_cast<PngMemory*>(png_get_io_ptr(png))
        ->out.append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushMemory(png_structp) { }

// The raw samples of a PNG (one byte a sample below 8 bits, two above), and how to write it.
struct RawPng {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0, channels = 0;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    png_color_16 transparent {};
    bool hasTransparent = false;
    std::vector<png_byte> pixels;
    size_t rowBytes = 0;
};

bool readRaw(const QByteArray& bytes, RawPng& raw)
{
    PngMemory memory { &bytes };
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &memory, readMemory);
    png_read_info(png, info);
    png_get_IHDR(
        png, info, &raw.width, &raw.height, &raw.depth, &raw.colour, &raw.interlace, nullptr, nullptr);
    raw.channels = png_get_channels(png, info);
    png_colorp palette = nullptr;
    int colours = 0;
    if (png_get_PLTE(png, info, &palette, &colours))
        raw.palette.assign(palette, palette + colours);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    if (png_get_tRNS(png, info, &alphas, &alphaCount, &transparent)) {
        if (alphas && alphaCount > 0)
            raw.alphas.assign(alphas, alphas + alphaCount);
        if (transparent) {
            raw.transparent = *transparent;
            raw.hasTransparent = true;
        }
    }
    if (raw.depth < 8)
        png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    raw.rowBytes = png_get_rowbytes(png, info);
    raw.pixels.resize(raw.rowBytes * raw.height);
    rows.resize(raw.height);
    for (png_uint_32 y = 0; y < raw.height; ++y)
        rows[y] = raw.pixels.data() + y * raw.rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

QByteArray writeRaw(const RawPng& raw)
{
    PngMemory memory;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(raw.height);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &memory, writeMemory, flushMemory);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, raw.width, raw.height, raw.depth, raw.colour, raw.interlace,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!raw.palette.empty())
        png_set_PLTE(png, info, raw.palette.data(), int(raw.palette.size()));
    if (!raw.alphas.empty() || raw.hasTransparent)
        png_set_tRNS(png, info, raw.alphas.empty() ? nullptr : raw.alphas.data(), int(raw.alphas.size()),
            raw.hasTransparent ? &raw.transparent : nullptr);
    png_write_info(png, info);
    if (raw.depth < 8)
        png_set_packing(png);
    png_set_interlace_handling(png);
    for (png_uint_32 y = 0; y < raw.height; ++y)
        rows[y] = const_cast<png_bytep>(raw.pixels.data() + y * raw.rowBytes);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return memory.out;
}

} // namespace

QByteArray enlargePng(const QByteArray& png, int across, int down)
{
    RawPng raw;
    if (!readRaw(png, raw)) {
        ADD_FAILURE() << "libpng cannot read the PNG to enlarge";
        return {};
    }
    const size_t pixelBytes = raw.rowBytes / raw.width;
    RawPng big = raw;
    big.width = raw.width * png_uint_32(across);
    big.height = raw.height * png_uint_32(down);
    big.rowBytes = pixelBytes * big.width;
    big.pixels.resize(big.rowBytes * big.height);
    for (png_uint_32 y = 0; y < big.height; ++y) {
        const png_byte* from = raw.pixels.data() + (y / png_uint_32(down)) * raw.rowBytes;
        png_byte* to = big.pixels.data() + y * big.rowBytes;
        for (png_uint_32 x = 0; x < big.width; ++x)
            std::memcpy(to + x * pixelBytes, from + (x / png_uint_32(across)) * pixelBytes, pixelBytes);
    }
    return writeRaw(big);
}

qsizetype pngChunkAt(const QByteArray& png, const QByteArray& type)
{
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == type)
            return at;
        at += 12 + qsizetype(length);
    }
    return -1;
}

QByteArray withPngChunk(const QByteArray& png, const QByteArray& type, const QByteArray& data, bool goodCrc)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += type + data;
    quint32 crc
        = quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData() + 4), uInt(chunk.size() - 4)));
    if (!goodCrc)
        crc ^= 1;
    QByteArray crcBytes(4, '\0');
    qToBigEndian<quint32>(crc, crcBytes.data());
    const qsizetype at = pngChunkAt(png, "IDAT");
    EXPECT_GT(at, 0);
    return png.left(at) + chunk + crcBytes + png.mid(at);
}

QByteArray withPngSize(const QByteArray& png, QSize size)
{
    QByteArray out = png;
    const qsizetype at = pngChunkAt(png, "IHDR");
    EXPECT_EQ(at, 8);
    qToBigEndian<quint32>(quint32(size.width()), out.data() + at + 8);
    qToBigEndian<quint32>(quint32(size.height()), out.data() + at + 12);
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(out.constData() + at + 4), 4 + 13));
    qToBigEndian<quint32>(crc, out.data() + at + 8 + 13);
    return out;
}

QByteArray flatJpeg(QSize size, QColor colour, bool progressive)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(size.width()) * 3);
    for (int x = 0; x < size.width(); ++x) {
        row[size_t(x) * 3] = uchar(colour.red());
        row[size_t(x) * 3 + 1] = uchar(colour.green());
        row[size_t(x) * 3 + 2] = uchar(colour.blue());
    }
    JSAMPROW rows[1] = { row.data() };
    while (info.next_scanline < info.image_height)
        jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
    std::free(out);
    return bytes;
}

namespace {

// Calls visit(marker, segment start) for each segment before the first scan's data; returns
// the position of the first scan's data, or -1.
template <class Visit> qsizetype walkJpeg(const QByteArray& jpeg, Visit visit)
{
    const auto* data = reinterpret_cast<const uchar*>(jpeg.constData());
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && data[at] == 0xFF) {
        const uchar marker = data[at + 1];
        const qsizetype next = at + 2 + (data[at + 2] << 8 | data[at + 3]);
        visit(marker, at);
        if (marker == 0xDA)
            return next;
        at = next;
    }
    return -1;
}

} // namespace

QByteArray withJpegSize(const QByteArray& jpeg, QSize size)
{
    QByteArray out = jpeg;
    walkJpeg(jpeg, [&](uchar marker, qsizetype at) {
        const bool frame
            = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame)
            return;
        qToBigEndian<quint16>(quint16(size.height()), out.data() + at + 5);
        qToBigEndian<quint16>(quint16(size.width()), out.data() + at + 7);
    });
    return out;
}

qsizetype jpegScanStart(const QByteArray& jpeg)
{
    return walkJpeg(jpeg, [](uchar, qsizetype) {});
}

QImage noisePicture(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random { quint32(seed) };
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = 0xff000000u | random.generate();
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality)) << format;
    return bytes;
}

} // namespace duofolio::test
