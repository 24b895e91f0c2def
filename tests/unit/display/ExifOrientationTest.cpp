// SPDX-License-Identifier: MIT
// Photos taken turned come upright, as pages and as thumbnails: JPEGs written by libjpeg (through
// Qt's writer) with an EXIF block patched in for each orientation value, TIFFs written with
// Qt's own orientation tag.
#include "display/ExifOrientation.h"

#include "base/Error.h"
#include "display/PageLoader.h"
#include "support/PictureFixtures.h"
#include "support/TestSupport.h"
#include "thumbs/ThumbnailLoader.h"
#include "unit/thumbs/ExifFixture.h"

#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

// A picture of four quarters: red top left, green top right, blue bottom left, yellow bottom
// right, as stored in the file.
QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    p.fillRect(0, 0, w, h, Qt::red);
    p.fillRect(w, 0, size.width() - w, h, Qt::green);
    p.fillRect(0, h, w, size.height() - h, Qt::blue);
    p.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
    return image;
}

bool near(QRgb got, QColor want)
{
    return std::abs(qRed(got) - want.red()) < 40 && std::abs(qGreen(got) - want.green()) < 40
        && std::abs(qBlue(got) - want.blue()) < 40;
}

// The colours at the four corners (a little inside, clear of JPEG's edge ringing): top left,
// top right, bottom left, bottom right.
QString corners(const QImage& image)
{
    const int dx = std::max(1, image.width() / 8), dy = std::max(1, image.height() / 8);
    const QPoint at[] = { { dx, dy }, { image.width() - 1 - dx, dy }, { dx, image.height() - 1 - dy },
        { image.width() - 1 - dx, image.height() - 1 - dy } };
    QString out;
    for (const QPoint& p : at) {
        const QRgb c = image.pixel(p);
        if (near(c, Qt::red))
            out += 'R';
        else if (near(c, Qt::green))
            out += 'G';
        else if (near(c, Qt::blue))
            out += 'B';
        else if (near(c, Qt::yellow))
            out += 'Y';
        else
            out += '?';
    }
    return out;
}

struct Row {
    int orientation;
    const char* upright; // corners as seen: top left, top right, bottom left, bottom right
};

// Stored as RGBY; how each value stands it up.
const Row kRows[] = {
    { 1, "RGBY" }, { 2, "GRYB" }, // mirrored left-right
    { 3, "YBGR" }, // half a turn
    { 4, "BYRG" }, // mirrored top-bottom
    { 5, "RBGY" }, // mirrored on the main diagonal
    { 6, "BRYG" }, // a quarter clockwise
    { 7, "YGBR" }, // mirrored on the other diagonal
    { 8, "GYRB" }, // a quarter anticlockwise
};

class PhotoOrientation : public testing::TestWithParam<Row> { };

} // namespace

TEST_P(PhotoOrientation, PagesAndThumbnailsStandUpright)
{
    const Row row = GetParam();
    const bool turned = row.orientation >= 5;
    ScratchDir dir;
    const QByteArray stored = encoded(quarters({ 160, 80 }), "JPEG", 95);
    for (const bool bigEndian : { false, true }) {
        SCOPED_TRACE(bigEndian ? "big-endian EXIF" : "little-endian EXIF");
        const QByteArray photo = jpegWithExif(stored, tiffWithOrientation(row.orientation, bigEndian));
        ASSERT_EQ(ExifOrientation::fromJpeg(photo), row.orientation);
        writeBytes(dir.file("photo.jpg"), photo);

        const QImage page = loadPage(dir.file("photo.jpg"));
        EXPECT_EQ(page.size(), turned ? QSize(80, 160) : QSize(160, 80));
        EXPECT_EQ(corners(page).toStdString(), row.upright) << "page";

        const QImage thumb = ThumbnailLoader::fromFile(dir.file("photo.jpg"));
        EXPECT_EQ(thumb.size(), turned ? QSize(40, 80) : QSize(80, 40));
        EXPECT_EQ(corners(thumb).toStdString(), row.upright) << "thumbnail";

        // The embedded preview is stored as the photo is, and turns with it.
        const QByteArray withPreview = jpegWithExif(
            stored, tiffWithThumbnail(encoded(quarters({ 64, 32 }), "JPEG", 95), bigEndian, row.orientation));
        const QImage preview = ThumbnailLoader::fromBytes(withPreview, "preview.jpg");
        EXPECT_EQ(preview.size(), turned ? QSize(32, 64) : QSize(64, 32));
        EXPECT_EQ(corners(preview).toStdString(), row.upright) << "embedded preview";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachValue, PhotoOrientation, testing::ValuesIn(kRows), [](const testing::TestParamInfo<Row>& info) {
        return "orientation" + std::to_string(info.param.orientation);
    });

TEST(PhotoOrientation, TheBoundAppliesToTheUprightPicture)
{
    ScratchDir dir;
    // Stored 4400 x 1000, which fits the bound; upright it is 1000 x 4400, which does not.
    writeBytes(dir.file("tall.jpg"),
        jpegWithExif(encoded(quarters({ 4400, 1000 }), "JPEG", 95), tiffWithOrientation(6)));
    const QImage page = loadPage(dir.file("tall.jpg"));
    EXPECT_EQ(page.size(), QSize(982, 4320));
    EXPECT_EQ(corners(page).toStdString(), "BRYG");
}

TEST(PhotoOrientation, TiffsStandUprightByTheirOwnTag)
{
    ScratchDir dir;
    QImageWriter writer(dir.file("photo.tif"), "tiff");
    if (!writer.supportsOption(QImageIOHandler::ImageTransformation))
        GTEST_SKIP() << "this TIFF writer cannot store an orientation";
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(quarters({ 60, 30 })));
    const QImage page = loadPage(dir.file("photo.tif"));
    EXPECT_EQ(page.size(), QSize(30, 60));
    EXPECT_EQ(corners(page).toStdString(), "BRYG");
    const QImage thumb = ThumbnailLoader::fromFile(dir.file("photo.tif"));
    EXPECT_EQ(thumb.size(), QSize(30, 60));
    EXPECT_EQ(corners(thumb).toStdString(), "BRYG");
}

TEST(PhotoOrientation, MalformedOrMissingTagsReadAsUpright)
{
    const QByteArray plain = encoded(quarters({ 16, 8 }), "JPEG", 95);
    EXPECT_EQ(ExifOrientation::fromJpeg(plain), 1);
    EXPECT_EQ(ExifOrientation::fromJpeg(jpegWithExif(plain, tiffWithOrientation(9))), 1);
    EXPECT_EQ(ExifOrientation::fromJpeg(jpegWithExif(plain, tiffWithOrientation(0))), 1);
    EXPECT_EQ(ExifOrientation::fromJpeg(QByteArray("\xFF\xD8", 2)), 1);
    const QByteArray tiff = tiffWithOrientation(6);
    // Every cut of the block, and every byte changed, reads without going outside the data.
    for (qsizetype cut = 0; cut < tiff.size(); ++cut)
        EXPECT_EQ(ExifOrientation::fromTiff(tiff.first(cut)), cut >= tiff.size() - 4 ? 6 : 1) << cut;
    for (qsizetype at = 0; at < tiff.size(); ++at) {
        for (const char value : { char(0), char(0xFF), char(0x7F) }) {
            QByteArray damaged = tiff;
            damaged[at] = value;
            const int o = ExifOrientation::fromTiff(damaged);
            EXPECT_TRUE(o >= 1 && o <= 8) << at;
        }
    }
}
