// SPDX-License-Identifier: MIT
#include "thumbs/ExifThumbnail.h"

#include "unit/thumbs/ExifFixture.h"

#include <QBuffer>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

QByteArray thumbnailOf(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return exifThumbnail(buffer);
}

const QByteArray& smallJpeg()
{
    static const QByteArray bytes = jpegBytes({ 16, 12 }, Qt::blue);
    return bytes;
}

void putU32(QByteArray& tiff, int at, quint32 value)
{
    qToLittleEndian(value, tiff.data() + at);
}

} // namespace

TEST(ExifThumbnail, FindsTheEmbeddedJpegInBothByteOrders)
{
    const QByteArray main = jpegBytes({ 64, 48 }, Qt::red);
    for (bool bigEndian : { false, true }) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        EXPECT_EQ(thumbnailOf(jpegWithExif(main, tiffWithThumbnail(smallJpeg(), bigEndian))), smallJpeg());
    }
}

TEST(ExifThumbnail, LooksPastOtherSegmentsAndStopsAtThePictureData)
{
    const QByteArray main = jpegBytes({ 64, 48 }, Qt::red);
    const QByteArray exif = jpegWithExif(main, tiffWithThumbnail(smallJpeg()));
    // Another APP1 (an XMP packet) and fill bytes before the EXIF block.
    QByteArray xmp = QByteArray("\xFF\xE1\x00\x0C", 4) + "http://ns\0";
    const QByteArray withXmp = exif.left(2) + xmp + QByteArray("\xFF", 1) + exif.mid(2);
    EXPECT_EQ(thumbnailOf(withXmp), smallJpeg());

    // A JPEG without EXIF, a PNG, an empty file.
    EXPECT_TRUE(thumbnailOf(main).isEmpty());
    EXPECT_TRUE(thumbnailOf(QByteArray("\x89PNG\r\n\x1a\n", 8)).isEmpty());
    EXPECT_TRUE(thumbnailOf({}).isEmpty());
}

// Each row damages one field of a valid TIFF block; none may be read past or taken for a thumbnail.
TEST(ExifThumbnail, RejectsMalformedBlocks)
{
    using L = ExifLayout;
    const struct {
        const char* what;
        std::function<void(QByteArray&)> damage;
    } rows[] = {
        { "bad byte order", [](QByteArray& t) { t[0] = 'X'; } },
        { "bad magic", [](QByteArray& t) { t[2] = 43; } },
        { "IFD0 past the end", [](QByteArray& t) { putU32(t, 4, quint32(t.size())); } },
        { "IFD0 at the header", [](QByteArray& t) { putU32(t, 4, 0); } },
        { "IFD0 count past the end", [](QByteArray& t) { t[L::kIfd0] = t[L::kIfd0 + 1] = char(0xFF); } },
        { "IFD1 past the end", [](QByteArray& t) { putU32(t, L::kIfd1 - 4, 0xFFFFFFF0u); } },
        { "IFD1 is IFD0", [](QByteArray& t) { putU32(t, L::kIfd1 - 4, L::kIfd0); } },
        { "no IFD1", [](QByteArray& t) { putU32(t, L::kIfd1 - 4, 0); } },
        { "offset past the end", [](QByteArray& t) { putU32(t, L::ifd1Value(1), quint32(t.size())); } },
        { "offset + length wraps",
            [](QByteArray& t) {
                putU32(t, L::ifd1Value(1), 0xFFFFFFF0u);
                putU32(t, L::ifd1Value(2), 0x20);
            } },
        { "length past the end", [](QByteArray& t) { putU32(t, L::ifd1Value(2), quint32(t.size())); } },
        { "length too small", [](QByteArray& t) { putU32(t, L::ifd1Value(2), 2); } },
        { "uncompressed thumbnail", [](QByteArray& t) { t[L::ifd1Value(0)] = 1; } },
        { "offset as text", [](QByteArray& t) { t[L::kIfd1 + 2 + 12 + 2] = 2; } },
        { "two offset values", [](QByteArray& t) { t[L::kIfd1 + 2 + 12 + 4] = 2; } },
        { "not a JPEG", [](QByteArray& t) { t[L::kThumbData] = 0; } },
    };
    const QByteArray main = jpegBytes({ 64, 48 }, Qt::red);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QByteArray tiff = tiffWithThumbnail(smallJpeg());
        row.damage(tiff);
        EXPECT_TRUE(exifThumbnailFromTiff(tiff).isEmpty());
        EXPECT_TRUE(thumbnailOf(jpegWithExif(main, tiff)).isEmpty());
    }
}

TEST(ExifThumbnail, DamagedSegmentsEndTheSearch)
{
    const QByteArray main = jpegBytes({ 64, 48 }, Qt::red);
    const QByteArray file = jpegWithExif(main, tiffWithThumbnail(smallJpeg()));
    QByteArray shortLength = file;
    shortLength[4] = 0;
    shortLength[5] = 1; // a segment length below its own two bytes
    EXPECT_TRUE(thumbnailOf(shortLength).isEmpty());
    QByteArray longLength = file;
    longLength[4] = longLength[5] = char(0xFF); // runs past the end of the file
    EXPECT_TRUE(thumbnailOf(longLength.left(300)).isEmpty());

    // Every cut of the file is read safely, and a cut inside the block finds nothing.
    const int blockEnd = 2 + 4 + 6 + int(tiffWithThumbnail(smallJpeg()).size());
    for (int cut = 0; cut <= blockEnd; ++cut) {
        SCOPED_TRACE(cut);
        const QByteArray found = thumbnailOf(file.left(cut));
        EXPECT_EQ(found.isEmpty(), cut < blockEnd);
    }
}

// Any single damaged byte of the block is read safely (the sanitizer build checks the reads);
// what is found is always a stretch of the block that starts like a JPEG.
TEST(ExifThumbnail, SurvivesEveryDamagedByte)
{
    const QByteArray tiff = tiffWithThumbnail(smallJpeg(), true);
    for (int at = 0; at < int(tiff.size()); ++at) {
        for (char value : { char(0), char(0x7F), char(0xFF) }) {
            QByteArray damaged = tiff;
            damaged[at] = value;
            const QByteArray found = exifThumbnailFromTiff(damaged);
            if (!found.isEmpty()) {
                ASSERT_TRUE(found.startsWith("\xFF\xD8")) << at;
                ASSERT_TRUE(damaged.contains(found)) << at;
            }
        }
    }
}
