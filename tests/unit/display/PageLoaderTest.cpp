// SPDX-License-Identifier: MIT
#include "display/PageLoader.h"

#include "base/Error.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <gtest/gtest.h>

using namespace duofolio;
using duofolio::test::ScratchDir;

namespace {

class PageLoaderTest : public testing::Test {
protected:
    static void SetUpTestSuite() { configureImageLoading(); }

    static void write(const QImage& image, const QString& path, int quality = -1)
    {
        QImageWriter writer(path);
        writer.setCompression(1);
        if (quality >= 0)
            writer.setQuality(quality);
        ASSERT_TRUE(writer.write(image)) << path.toStdString() << ": " << writer.errorString().toStdString();
    }

    static QImage filled(QSize size, QImage::Format format, QColor colour = Qt::red)
    {
        QImage image(size, format);
        if (format == QImage::Format_Indexed8) {
            image.setColorTable({ colour.rgb() });
            image.fill(0);
        } else {
            image.fill(colour);
        }
        return image;
    }

    static QString errorOf(const QString& path)
    {
        try {
            loadPage(path);
        } catch (const Error& e) {
            return e.message();
        }
        return {};
    }

    ScratchDir dir;
};

} // namespace

TEST(BoundedPageSize, ReducesByTheLargerRatioAndNeverEnlarges)
{
    const struct {
        QSize source, loaded;
    } cases[] = {
        { { 15360, 8640 }, { 7680, 4320 } },
        { { 7680, 8640 }, { 3840, 4320 } },
        { { 800, 600 }, { 800, 600 } },
        { { 7680, 4320 }, { 7680, 4320 } },
        { { 7681, 4320 }, { 7680, 4319 } },
        { { 20000, 100 }, { 7680, 38 } },
        { { 100000, 1 }, { 7680, 1 } }, // never below one pixel
        { { 1, 1 }, { 1, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height());
        EXPECT_EQ(boundedPageSize(c.source), c.loaded);
    }
}

// A decode gets the cores no other page decode holds: alone, all of them (up to eight); beside
// the read-ahead's decodes, what they leave; never none.
TEST(PageDecodeThreads, AreTheCoresNoOtherDecodeHolds)
{
    const struct {
        int cores, others, threads;
    } cases[] = {
        { 2, 0, 2 }, { 2, 1, 1 }, { 2, 2, 1 }, { 1, 0, 1 }, { 4, 1, 3 }, { 8, 2, 6 }, { 16, 0, 8 }, { 16, 9, 7 },
        { 4, -1, 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cores << " cores, " << c.others << " other decodes");
        EXPECT_EQ(pageDecodeThreadsFor(c.cores, c.others), c.threads);
    }
    // Nothing decodes between tests: a decode started now would be alone.
    EXPECT_EQ(pageDecodeThreads(), pageDecodeThreadsFor(QThread::idealThreadCount(), 0));
}

TEST_F(PageLoaderTest, SmallPagesKeepTheirSizeInEveryFormat)
{
    for (const char* ext : { "jpg", "png", "webp", "tif", "bmp", "ico" }) {
        SCOPED_TRACE(ext);
        const QSize size = QByteArray(ext) == "ico" ? QSize(64, 48) : QSize(800, 600);
        const QString path = dir.file(QStringLiteral("small.%1").arg(QLatin1String(ext)));
        write(filled(size, QImage::Format_RGB32, Qt::blue), path);
        const QImage page = loadPage(path);
        EXPECT_EQ(page.size(), size);
        EXPECT_EQ(page.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_GE(qBlue(page.pixel(size.width() / 2, size.height() / 2)), 250);
    }
    // Qt writes no GIF: a 1 x 1 red one, by hand.
    const QString gif = dir.file(QStringLiteral("dot.gif"));
    duofolio::test::writeBytes(gif,
        QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,"
                   "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02"
                   "\x02\x44\x01\x00;",
            35));
    const QImage dot = loadPage(gif);
    EXPECT_EQ(dot.size(), QSize(1, 1));
    EXPECT_EQ(dot.pixel(0, 0), qRgb(255, 0, 0));
}

// Pages past the bound. The BMP and the 16-bit PNG decode in full before they are reduced, into
// buffers above Qt's default allocation limit of 128 MiB; the JPEG is reduced in the DCT.
TEST_F(PageLoaderTest, LargePagesLoadWithinTheBound)
{
    const struct {
        const char* file;
        QSize source;
        QImage::Format format;
        QSize loaded;
    } cases[] = {
        { "wide.jpg", { 15360, 8640 }, QImage::Format_RGB32, { 7680, 4320 } },
        { "square.bmp", { 6000, 6000 }, QImage::Format_RGB32, { 4320, 4320 } },
        { "deep.png", { 4000, 4500 }, QImage::Format_RGBA64, { 3840, 4320 } }, // 8 bytes a pixel
        { "tall.png", { 1000, 9000 }, QImage::Format_Indexed8, { 480, 4320 } },
        { "wide.tif", { 16000, 2000 }, QImage::Format_Indexed8, { 7680, 960 } },
        { "wide.webp", { 8000, 1000 }, QImage::Format_RGB32, { 7680, 960 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.file(QString::fromLatin1(c.file));
        // Lossless WebP keeps a solid picture small and quick to write.
        write(filled(c.source, c.format, Qt::green), path, QByteArray(c.file).endsWith("webp") ? 100 : -1);
        const QImage page = loadPage(path);
        EXPECT_EQ(page.size(), c.loaded);
        EXPECT_EQ(page.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(page.pixel(page.width() / 2, page.height() / 2) & 0xff00f000u, 0xff00f000u);
        QFile::remove(path);
    }
}

TEST_F(PageLoaderTest, BrokenFilesAreErrorsNamingTheFile)
{
    const QString good = dir.file(QStringLiteral("good.jpg"));
    write(filled({ 800, 600 }, QImage::Format_RGB32), good, 90);
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray jpeg = file.readAll();

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "truncated.jpg", jpeg.left(jpeg.size() / 2) },
        { "header-only.jpg", jpeg.left(200) },
        { "empty.png", QByteArray() },
        { "text.png", QByteArray("this is not a picture\n") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromLatin1(c.name));
        duofolio::test::writeBytes(path, c.bytes);
        const QString message = errorOf(path);
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
    }
    EXPECT_TRUE(errorOf(dir.file(QStringLiteral("missing.jpg"))).contains(QStringLiteral("missing.jpg")));
    // Errors name what the caller calls the page, such as an archive entry.
    try {
        loadPage(dir.file(QStringLiteral("empty.png")), QStringLiteral("book/p001.png"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("book/p001.png")));
    }
}

namespace {

// A JPEG whose APP1 segment carries an EXIF thumbnail (IFD1 with JPEGInterchangeFormat).
QByteArray jpegWithExifPreview(const QByteArray& main, const QByteArray& preview)
{
    QByteArray tiff("II*\0", 4);
    const auto u16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto u32 = [&](QByteArray& b, quint32 v) { u16(b, v & 0xffff), u16(b, v >> 16); };
    u32(tiff, 8); // IFD0 at 8: no entries, next IFD at 14
    u16(tiff, 0);
    u32(tiff, 14);
    u16(tiff, 2); // IFD1: two entries
    const auto entry
        = [&](quint16 tag, quint32 value) { u16(tiff, tag), u16(tiff, 4), u32(tiff, 1), u32(tiff, value); };
    entry(0x0201, 14 + 2 + 2 * 12 + 4);
    entry(0x0202, quint32(preview.size()));
    u32(tiff, 0);
    tiff.append(preview);
    QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((app1.size() + 2) >> 8)).append(char((app1.size() + 2) & 0xff)).append(app1);
    return main.left(2) + segment + main.mid(2);
}

} // namespace

TEST_F(PageLoaderTest, AnEmbeddedPreviewNeverStandsInForThePage)
{
    QByteArray main, preview;
    QBuffer mainBuffer(&main), previewBuffer(&preview);
    ASSERT_TRUE(filled({ 1600, 1200 }, QImage::Format_RGB32, Qt::blue).save(&mainBuffer, "jpg"));
    ASSERT_TRUE(filled({ 160, 120 }, QImage::Format_RGB32, Qt::red).save(&previewBuffer, "jpg"));
    const QString path = dir.file(QStringLiteral("camera.jpg"));
    duofolio::test::writeBytes(path, jpegWithExifPreview(main, preview));

    const QImage page = loadPage(path);
    EXPECT_EQ(page.size(), QSize(1600, 1200));
    EXPECT_GT(qBlue(page.pixel(800, 600)), 200);
    EXPECT_LT(qRed(page.pixel(800, 600)), 50);

    // Data after the end marker (some cameras append their own) is no sign of a cut file.
    const QString padded = dir.file(QStringLiteral("padded.jpg"));
    duofolio::test::writeBytes(padded, jpegWithExifPreview(main, preview) + QByteArray(10000, '\x55'));
    EXPECT_EQ(loadPage(padded).size(), QSize(1600, 1200));
    // Cut inside the picture's scan, the file is an error even though the preview is whole.
    const QByteArray whole = jpegWithExifPreview(main, preview);
    const QString cut = dir.file(QStringLiteral("cut.jpg"));
    duofolio::test::writeBytes(cut, whole.left(whole.size() - 100));
    EXPECT_THROW(loadPage(cut), Error);
}

TEST_F(PageLoaderTest, TwoPagesLoadTogetherAndTheFirstErrorWins)
{
    const QString a = dir.file(QStringLiteral("a.png")), b = dir.file(QStringLiteral("b.png"));
    write(filled({ 30, 40 }, QImage::Format_RGB32), a);
    write(filled({ 50, 60 }, QImage::Format_RGB32), b);
    const QString badA = dir.file(QStringLiteral("bad-a.png")), badB = dir.file(QStringLiteral("bad-b.png"));
    duofolio::test::writeBytes(badA, "x");
    duofolio::test::writeBytes(badB, "y");

    const PagePictures both = loadPagesTogether([&] { return loadPage(a); }, [&] { return loadPage(b); });
    EXPECT_EQ(both.first.size(), QSize(30, 40));
    EXPECT_EQ(both.second.size(), QSize(50, 60));
    const PagePictures one = loadPagesTogether([&] { return loadPage(a); }, {});
    EXPECT_EQ(one.first.size(), QSize(30, 40));
    EXPECT_TRUE(one.second.isNull());

    const struct {
        QString first, second, named;
    } failures[] = { { badA, badB, badA }, { a, badB, badB }, { badA, b, badA } };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.named.toStdString());
        std::atomic<bool> secondRan = false;
        try {
            loadPagesTogether([&] { return loadPage(f.first); },
                [&] {
                    secondRan = true;
                    return loadPage(f.second);
                });
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(f.named)) << e.message().toStdString();
        }
        EXPECT_TRUE(secondRan) << "the second load always finishes before the error is passed on";
    }
}
