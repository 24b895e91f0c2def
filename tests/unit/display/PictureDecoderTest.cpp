// SPDX-License-Identifier: MIT
// Pictures through both loaders, as the viewer meets them: pages (below and above the bound)
// and thumbnails (from a file and from an archive entry's bytes), held against Qt's full-size
// decode of the same file, and damaged pictures, which fail alike on both paths.
#include "base/Error.h"
#include "display/PageLoader.h"
#include "support/PictureFixtures.h"
#include "support/TestSupport.h"
#include "thumbs/ThumbnailLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

// 16-bit samples and premultiplied alpha round a little differently in each decoder.
constexpr int kTolerance = 3;

// Compares a picture made of blocks (each reference pixel enlarged and then reduced) with the
// reference at the centre of each block, where no neighbour's colour reaches.
Difference atBlockCentres(const QImage& picture, const QImage& reference)
{
    QImage centres(reference.size(), QImage::Format_ARGB32_Premultiplied);
    const double across = double(picture.width()) / reference.width();
    const double down = double(picture.height()) / reference.height();
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x)
            centres.setPixel(x, y, picture.pixel(int((x + 0.5) * across), int((y + 0.5) * down)));
    }
    return difference(centres, reference);
}

QString errorOf(const std::function<void()>& load)
{
    try {
        load();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

// Every PngSuite file and Go's extra PNGs (a 1 x 16 gradient, interlaced and not; 256 x 256
// photos, one interlaced).
std::vector<std::string> conformancePngs()
{
    std::vector<std::string> paths;
    for (const QString& name :
        QDir(pngSuiteDir()).entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name))
        paths.push_back((pngSuiteDir() + u'/' + name).toStdString());
    for (const char* name : { "gray-gradient.png", "gray-gradient.interlaced.png", "benchGray.png",
             "benchPaletted.png", "benchRGB-interlace.png", "benchNRGBA-gradient.png" })
        paths.push_back(
            (goImageDir() + QStringLiteral("/png/testdata/") + QLatin1String(name)).toStdString());
    return paths;
}

std::string testName(const testing::TestParamInfo<std::string>& info)
{
    std::string name = QFileInfo(QString::fromStdString(info.param)).completeBaseName().toStdString();
    for (char& c : name)
        c = std::isalnum(uchar(c)) ? c : '_';
    return name;
}

} // namespace

TEST(PngConformanceFiles, AreInstalled)
{
    EXPECT_GE(pngSuiteFiles().size(), 30);
}

class PngConformance : public testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { configureImageLoading(); }
    ScratchDir dir;
};

// Each colour type and bit depth, interlaced or not, comes out in its own colours through
// every path: a page at its own size and past the bound, a thumbnail at its own size and
// reduced, from a file and from bytes.
TEST_P(PngConformance, EveryPathShowsTheRightColours)
{
    const QString path = QString::fromStdString(GetParam());
    const QByteArray bytes = readFile(path);
    const QImage reference = referenceDecode(bytes);
    ASSERT_FALSE(reference.isNull());

    {
        SCOPED_TRACE("page at its own size");
        const QImage page = loadPage(path);
        EXPECT_LE(difference(page, reference).largest, kTolerance);
    }
    {
        SCOPED_TRACE("thumbnail at its own size, from the file");
        const QSize bound(std::max(reference.width(), 80), std::max(reference.height(), 80));
        EXPECT_LE(difference(ThumbnailLoader::fromFile(path, bound), reference).largest, kTolerance);
    }
    {
        SCOPED_TRACE("thumbnail of the picture enlarged eight times, from bytes and from the file");
        const QByteArray enlarged = enlargePng(bytes, 8, 8);
        const QString file = dir.file(QStringLiteral("enlarged.png"));
        writeBytes(file, enlarged);
        const QSize expected = ThumbnailLoader::fittedSize(reference.size() * 8, ThumbnailLoader::kThumbSize);
        for (const QImage& thumb :
            { ThumbnailLoader::fromBytes(enlarged, QStringLiteral("book/enlarged.png")),
                ThumbnailLoader::fromFile(file) }) {
            EXPECT_EQ(thumb.size(), expected);
            if (expected.width() >= 2 * reference.width()) // blocks of two pixels or more
                EXPECT_LE(atBlockCentres(thumb, reference).largest, kTolerance);
            else // pixels mixed from several: close to Qt's own smooth reduction
                EXPECT_LE(difference(thumb,
                              reference.scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
                              .mean,
                    2.0);
        }
    }
    if (reference.width() <= 64) {
        SCOPED_TRACE("page past the bound, reduced about three times");
        const int across = (3 * kPageBound.width() + reference.width() - 1) / reference.width();
        const QString file = dir.file(QStringLiteral("wide.png"));
        writeBytes(file, enlargePng(bytes, across, 3));
        const QSize source(reference.width() * across, reference.height() * 3);
        const QImage page = loadPage(file);
        EXPECT_EQ(page.size(), boundedPageSize(source));
        // Across, blocks are ~240 pixels wide; down, one row less a fraction of the next.
        EXPECT_LE(atBlockCentres(page, reference).largest, 2 * kTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PngConformance, testing::ValuesIn(conformancePngs()), testName);

// A 1-bit picture with a palette of two colours in a fine checker (Qt's TIFF writer keeps it
// black and white): reduced, it must show the mix of its two colours, not black-and-white dither.
TEST(OneBitPictures, ReduceToTheirColoursMixedInEveryFormat)
{
    configureImageLoading();
    ScratchDir dir;
    const auto checker = [&](QSize size) {
        QImage image(size, QImage::Format_Mono);
        image.setColorTable({ qRgb(20, 40, 160), qRgb(250, 230, 180) });
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, (x + y) % 2);
        return image;
    };
    for (const char* format : { "png", "bmp", "tif" }) {
        SCOPED_TRACE(format);
        const QString small = dir.file(QStringLiteral("palette-1bit.%1").arg(QLatin1String(format)));
        ASSERT_TRUE(checker({ 320, 240 }).save(small)); // each thumbnail pixel four by four
        const QImage reference = referenceDecode(readFile(small));
        const QRgb a = reference.pixel(0, 0), b = reference.pixel(1, 0);
        QImage mix(1, 1, QImage::Format_ARGB32_Premultiplied);
        mix.fill(qRgb(
            (qRed(a) + qRed(b) + 1) / 2, (qGreen(a) + qGreen(b) + 1) / 2, (qBlue(a) + qBlue(b) + 1) / 2));
        const auto isMix
            = [&](const QImage& image) { return difference(image, mix.scaled(image.size())).largest <= 2; };

        const QImage thumb = ThumbnailLoader::fromFile(small);
        EXPECT_EQ(thumb.size(), QSize(80, 60));
        EXPECT_TRUE(isMix(thumb));
        const QString entry = QStringLiteral("book/p.%1").arg(QLatin1String(format));
        EXPECT_TRUE(isMix(ThumbnailLoader::fromBytes(readFile(small), entry)));
        // Twice as wide as the bound: each page pixel is two by two picture pixels.
        const QString wide = dir.file(QStringLiteral("palette-1bit-wide.%1").arg(QLatin1String(format)));
        ASSERT_TRUE(checker({ 2 * kPageBound.width(), 60 }).save(wide));
        const QImage page = loadPage(wide);
        EXPECT_EQ(page.size(), QSize(kPageBound.width(), 30));
        EXPECT_TRUE(isMix(page));
    }
}

namespace {

struct DamageRow {
    QString name;
    QByteArray bytes;
    QString cause; // empty: the picture is whole and loads
    QByteArray whole; // what it must look like; empty: only that it loads
};

std::vector<DamageRow> damageRows()
{
    const QByteArray png = encoded(noisePicture({ 320, 240 }, 1), "png");
    const QByteArray jpeg = encoded(noisePicture({ 320, 240 }, 2), "jpg", 90);
    const QByteArray interlaced
        = enlargePng(readFile(pngSuiteDir() + QStringLiteral("/basn3p04-31i.png")), 4, 4);
    const QByteArray progressive
        = readFile(goImageDir() + QStringLiteral("/testdata/video-001.progressive.jpeg"));
    const auto go = [](const char* file) { return readFile(goImageDir() + QLatin1String(file)); };

    QByteArray flipped = png;
    const qsizetype idat = pngChunkAt(png, "IDAT");
    flipped[idat + 8 + 100] = char(flipped[idat + 8 + 100] ^ 0x10);
    // Markers are found by scanning, so bytes that belong to none only earn a warning.
    QByteArray extraneous = jpeg;
    extraneous.insert(extraneous.indexOf(QByteArray("\xFF\xDA", 2)), QByteArray("\x01\x02\x03", 3));
    // Says 12000 x 10000 pixels, then stops a little way into the picture data.
    const QByteArray small = encoded(noisePicture({ 64, 64 }, 3), "jpg", 90);
    const QByteArray bigHeader = withJpegSize(small, { 12000, 10000 }).left(jpegScanStart(small) + 200);

    const QString cutPng = QStringLiteral("PNG データが途中で切れています");
    const QString badPng = QStringLiteral("PNG データが壊れています");
    const QString cutJpeg = QStringLiteral("JPEG データが途中で切れています");
    return {
        { "cut-in-image-data.png", png.left(png.size() * 6 / 10), cutPng, {} },
        { "cut-interlaced.png", interlaced.left(interlaced.size() * 7 / 10), cutPng, {} },
        { "image-data-crc.png", flipped, badPng, {} },
        { "ancillary-crc.png", withPngChunk(png, "tEXt", QByteArray("Comment\0x", 9), false), badPng, {} },
        { "invalid-crc32.png", go("/png/testdata/invalid-crc32.png"), badPng, {} },
        { "invalid-zlib.png", go("/png/testdata/invalid-zlib.png"), badPng, {} },
        { "invalid-noend.png", go("/png/testdata/invalid-noend.png"), cutPng, {} },
        { "invalid-trunc.png", go("/png/testdata/invalid-trunc.png"), cutPng, {} },
        { "cut-in-scan.jpg", jpeg.left(jpeg.size() * 6 / 10), cutJpeg, {} },
        { "cut-progressive.jpg", progressive.left(progressive.size() * 6 / 10), cutJpeg, {} },
        { "big-header-little-data.jpg", bigHeader, cutJpeg, {} },
        { "no-end-marker.jpg", jpeg.left(jpeg.size() - 2), cutJpeg, {} },
        // A stray byte after the start marker: still a JPEG to every reader.
        { "stray-byte-then-cut.jpg", (jpeg.left(2) + '\0' + jpeg.mid(2)).left(jpeg.size() * 6 / 10), cutJpeg,
            {} },
        // Whole pictures with something harmless about them.
        { "unknown-chunk.png", withPngChunk(png, "prVt", "private data"), {}, png },
        { "after-the-end.png", png + QByteArray(64, 'x'), {}, png },
        { "after-the-end.jpg", jpeg + QByteArray(64, 'x'), {}, jpeg },
        { "extraneous-bytes.jpg", extraneous, {}, jpeg },
        // An index past the palette, which decoders show each their own way.
        { "invalid-palette.png", go("/png/testdata/invalid-palette.png"), {}, {} },
        // Whole, with fewer scans than usual.
        { "progressive.truncated.jpeg", go("/testdata/video-001.progressive.truncated.jpeg"), {},
            go("/testdata/video-001.progressive.truncated.jpeg") },
    };
}

} // namespace

// A damaged picture is an error naming the file (or the archive entry) and the cause, as a
// page and as a thumbnail alike; a whole one with harmless oddities loads on both.
TEST(DamagedPictures, FailAlikeAsPagesAndThumbnails)
{
    configureImageLoading();
    ScratchDir dir;
    for (const DamageRow& row : damageRows()) {
        SCOPED_TRACE(row.name.toStdString());
        const QString path = dir.file(row.name);
        writeBytes(path, row.bytes);
        const QString entry = QStringLiteral("book/") + row.name;
        const auto page = [&] { return loadPage(path); };
        const auto thumbFromFile = [&] { return ThumbnailLoader::fromFile(path); };
        const auto thumbFromBytes = [&] { return ThumbnailLoader::fromBytes(row.bytes, entry); };
        if (!row.cause.isEmpty()) {
            for (const auto& [load, name] : { std::pair { std::function<void()>(page), path },
                     std::pair { std::function<void()>(thumbFromFile), path },
                     std::pair { std::function<void()>(thumbFromBytes), entry } }) {
                const QString message = errorOf(load);
                EXPECT_TRUE(message.startsWith(QStringLiteral("画像を読み込めません: ") + name))
                    << message.toStdString();
                EXPECT_TRUE(message.contains(QStringLiteral("\r\n") + row.cause)) << message.toStdString();
            }
            // The same name as an archive page.
            EXPECT_TRUE(errorOf([&] { loadPage(path, entry); }).contains(entry));
            continue;
        }
        const QImage shown = page();
        if (!row.whole.isEmpty())
            EXPECT_LE(difference(shown, referenceDecode(row.whole)).largest, kTolerance);
        const QImage thumb = ThumbnailLoader::fromBytes(row.whole.isEmpty() ? row.bytes : row.whole, entry);
        EXPECT_EQ(difference(thumbFromFile(), thumb).largest, 0);
        EXPECT_EQ(difference(thumbFromBytes(), thumb).largest, 0);
    }
}

// Pictures that need more memory than a decode may take are refused with their size; those
// that decode reduced, or row by row, are not.
TEST(LargePictures, AreRefusedOnlyWhenTheyCannotBeDecodedWithinTheMemoryLimit)
{
    configureImageLoading();
    ScratchDir dir;
    const QByteArray progressive
        = readFile(goImageDir() + QStringLiteral("/testdata/video-001.progressive.jpeg"));
    const QByteArray interlaced = readFile(pngSuiteDir() + QStringLiteral("/basn3p04-31i.png"));
    const QByteArray plain = readFile(pngSuiteDir() + QStringLiteral("/basn3p04.png"));
    const struct {
        const char* name;
        QByteArray bytes;
        QString cause;
    } rows[] = {
        // Every coefficient of a progressive picture is held until its last scan: 2.4 GB here.
        { "huge-progressive.jpg", withJpegSize(progressive, { 40000, 30000 }),
            QStringLiteral("画像が大きすぎます (40000 x 30000 ピクセル)") },
        // The passes of an interlaced PNG fill in the whole picture: 1.6 GB here.
        { "huge-interlaced.png", withPngSize(interlaced, { 20000, 20000 }),
            QStringLiteral("画像が大きすぎます (20000 x 20000 ピクセル)") },
        // Read row by row, the same size is no problem: it fails only for its missing data.
        { "huge-plain.png", withPngSize(plain, { 20000, 20000 }),
            QStringLiteral("PNG データが途中で切れています") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.file(QLatin1String(row.name));
        writeBytes(path, row.bytes);
        EXPECT_TRUE(errorOf([&] { loadPage(path); }).endsWith(row.cause))
            << errorOf([&] { loadPage(path); }).toStdString();
        EXPECT_TRUE(errorOf([&] { ThumbnailLoader::fromBytes(row.bytes, path); }).endsWith(row.cause));
    }

    // 160 million pixels, more than a full decode could hold beside the page, decode at half
    // size in the DCT and then come down to the bound.
    const QString big = dir.file(QStringLiteral("big.jpg"));
    writeBytes(big, flatJpeg({ 20000, 8000 }, QColor(40, 160, 90)));
    const QImage page = loadPage(big);
    EXPECT_EQ(page.size(), QSize(7680, 3072));
    QImage flat(page.size(), QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(40, 160, 90));
    EXPECT_LE(difference(page, flat).largest, 4);
    const QImage thumb = ThumbnailLoader::fromFile(big);
    EXPECT_EQ(thumb.size(), QSize(80, 32));
    EXPECT_LE(difference(thumb, flat.scaled(thumb.size())).largest, 4);
}
