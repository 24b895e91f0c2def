// SPDX-License-Identifier: MIT
#include "thumbs/ThumbnailLoader.h"

#include "base/Error.h"
#include "support/TestSupport.h"
#include "unit/thumbs/ExifFixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Colours survive JPEG only roughly.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
        && std::abs(a.blue() - b.blue()) < 24;
}

QColor centre(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

struct FitRow {
    const char* file;
    QSize picture;
    QSize thumb;
};

class ThumbnailFit : public ::testing::TestWithParam<FitRow> { };

// Every format comes down to fit 80 x 80 with its aspect ratio kept, never enlarged, from a
// file and from the same bytes in memory alike.
TEST_P(ThumbnailFit, FitsWithinEightyByEighty)
{
    const FitRow& row = GetParam();
    ScratchDir dir;
    const QString path = dir.file(row.file);
    writeImage(path, row.picture.width(), row.picture.height(), Qt::green);

    const QImage fromFile = ThumbnailLoader::fromFile(path);
    EXPECT_EQ(fromFile.size(), row.thumb);
    EXPECT_EQ(fromFile.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(near(centre(fromFile), Qt::green));

    const QImage fromBytes = ThumbnailLoader::fromBytes(readAll(path), row.file);
    EXPECT_EQ(fromBytes.size(), row.thumb);
}

INSTANTIATE_TEST_SUITE_P(Formats, ThumbnailFit,
    ::testing::Values(FitRow { "wide.jpg", { 800, 400 }, { 80, 40 } },
        FitRow { "tall.jpeg", { 300, 900 }, { 27, 80 } }, FitRow { "wide.png", { 400, 300 }, { 80, 60 } },
        FitRow { "small.png", { 50, 30 }, { 50, 30 } }, FitRow { "square.bmp", { 200, 200 }, { 80, 80 } },
        FitRow { "wide.webp", { 320, 160 }, { 80, 40 } }, FitRow { "tall.tif", { 100, 400 }, { 20, 80 } },
        FitRow { "icon.ico", { 128, 64 }, { 80, 40 } }, FitRow { "line.png", { 2000, 3 }, { 80, 1 } }));

TEST(ThumbnailLoader, PrefersTheExifThumbnail)
{
    ScratchDir dir;
    // The picture is red and 2:1; its embedded thumbnail is blue and 4:3.
    const QByteArray file = jpegWithExif(
        jpegBytes({ 400, 200 }, Qt::red), tiffWithThumbnail(jpegBytes({ 160, 120 }, Qt::blue)));
    writeBytes(dir.file("exif.jpg"), file);

    for (const QImage& thumb :
        { ThumbnailLoader::fromFile(dir.file("exif.jpg")), ThumbnailLoader::fromBytes(file, "exif.jpg") }) {
        EXPECT_EQ(thumb.size(), QSize(80, 60));
        EXPECT_TRUE(near(centre(thumb), Qt::blue));
    }
}

TEST(ThumbnailLoader, FallsBackToThePictureWhenTheEmbeddedOneIsDamaged)
{
    ScratchDir dir;
    QByteArray broken = jpegBytes({ 160, 120 }, Qt::blue);
    broken = broken.left(2) + QByteArray(broken.size() - 2, char(0x55)); // starts like a JPEG, is none
    writeBytes(
        dir.file("exif.jpg"), jpegWithExif(jpegBytes({ 400, 200 }, Qt::red), tiffWithThumbnail(broken)));

    const QImage thumb = ThumbnailLoader::fromFile(dir.file("exif.jpg"));
    EXPECT_EQ(thumb.size(), QSize(80, 40));
    EXPECT_TRUE(near(centre(thumb), Qt::red));
}

// The preview is whole but the picture is cut inside its data: as a page the file is an error,
// so its thumbnail is one too, rather than the preview.
TEST(ThumbnailLoader, APreviewDoesNotStandInForAPictureCutShort)
{
    ScratchDir dir;
    const QByteArray whole = jpegWithExif(
        jpegBytes({ 400, 200 }, Qt::red), tiffWithThumbnail(jpegBytes({ 160, 120 }, Qt::blue)));
    const QByteArray cut = whole.left(whole.size() - 100);
    writeBytes(dir.file("cut.jpg"), cut);
    EXPECT_THROW(ThumbnailLoader::fromFile(dir.file("cut.jpg")), Error);
    EXPECT_THROW(ThumbnailLoader::fromBytes(cut, "book/cut.jpg"), Error);
}

TEST(ThumbnailLoader, UnreadableFilesThrow)
{
    ScratchDir dir;
    writeBytes(dir.file("garbage.jpg"), QByteArray(4096, 'x'));
    writeBytes(dir.file("empty.png"), {});
    writeBytes(dir.file("cut.png"),
        readAll([&] {
            writeImage(dir.file("whole.png"), 64, 64);
            return dir.file("whole.png");
        }())
            .left(40));
    for (const char* name : { "garbage.jpg", "empty.png", "cut.png", "missing.jpg" }) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ThumbnailLoader::fromFile(dir.file(name)), Error);
    }
    EXPECT_THROW(ThumbnailLoader::fromBytes(QByteArray(100, 'x'), "entry.jpg"), Error);
}
