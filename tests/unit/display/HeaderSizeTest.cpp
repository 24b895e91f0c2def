// SPDX-License-Identifier: MIT
// A picture's shown size from its headers, for files other programs wrote (ImageMagick, cjpeg,
// cwebp, img2webp, avifenc, heif-enc, cjxl), whole, cut short and damaged: the size the
// decoder gives the whole file, or nothing, never a crash or a read past the bounds.
#include "display/HeaderSize.h"

#include "FormatFiles.h"
#include "display/PageLoader.h"
#include "display/PictureDecoder.h"
#include "support/PictureFixtures.h"
#include "support/TestSupport.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

struct Written {
    const char* name; // the file written, in the scratch folder
    QStringList command; // "{in:X}" a source picture, "{out}" the file
    QSize shown; // the size it shows at
};

const QSize kWide(203, 131);
const QSize kTall(131, 203);

// Every kind of file and what it stores about its turn.
std::vector<Written> writtenFiles()
{
    return {
        { "rgb.png", { "convert", "{in:src.png}", "PNG24:{out}" }, kWide },
        { "palette.png", { "convert", "{in:src.png}", "-colors", "16", "PNG8:{out}" }, kWide },
        { "baseline.jpg", { "cjpeg", "-quality", "85", "-outfile", "{out}", "{in:src.ppm}" }, kWide },
        { "progressive.jpg", { "cjpeg", "-progressive", "-outfile", "{out}", "{in:src.ppm}" }, kWide },
        { "grey.jpg", { "cjpeg", "-grayscale", "-outfile", "{out}", "{in:src.ppm}" }, kWide },
        { "still.gif", { "convert", "{in:src.png}", "GIF:{out}" }, kWide },
        { "frames.gif", { "cp", "{in:anim.gif}", "{out}" }, kWide },
        { "v3.bmp", { "convert", "{in:src.png}", "BMP3:{out}" }, kWide },
        { "v5.bmp", { "convert", "{in:src.png}", "BMP:{out}" }, kWide },
        { "v2.bmp", { "convert", "{in:src.png}", "BMP2:{out}" }, kWide },
        { "icon.ico", { "convert", "{in:src.png}", "-resize", "48x32!", "ICO:{out}" }, QSize(48, 32) },
        { "little.tif", { "convert", "{in:src.png}", "TIFF:{out}" }, kWide },
        { "big.tif", { "convert", "{in:src.png}", "-endian", "MSB", "TIFF:{out}" }, kWide },
        { "turned.tif", { "convert", "{in:src.png}", "-orient", "RightTop", "TIFF:{out}" }, kTall },
        { "lossy.webp", { "cwebp", "-quiet", "{in:src.png}", "-o", "{out}" }, kWide },
        { "lossless.webp", { "cwebp", "-quiet", "-lossless", "{in:src.png}", "-o", "{out}" }, kWide },
        { "alpha.webp", { "cwebp", "-quiet", "{in:alpha.png}", "-o", "{out}" }, kWide },
        { "exif6.webp", { "cwebp", "-quiet", "-metadata", "exif", "{in:o6.jpg}", "-o", "{out}" }, kTall },
        { "frames.webp", { "img2webp", "-lossy", "{in:src.png}", "{in:neg.png}", "-o", "{out}" }, kWide },
        { "plain.avif", { "avifenc", "-s", "9", "{in:src.png}", "{out}" }, kWide },
        { "irot.avif", { "avifenc", "-s", "9", "--irot", "1", "{in:src.png}", "{out}" }, kTall },
        { "exif8.avif", { "avifenc", "-s", "9", "{in:o8.jpg}", "{out}" }, kTall },
        { "frames.avif", { "avifenc", "-s", "9", "{in:src.png}", "{in:neg.png}", "{out}" }, kWide },
        // libavif leaves the clean aperture to the viewer; libheif crops by it.
        { "clap.avif", { "avifenc", "-s", "9", "--crop", "10,10,120,90", "{in:src.png}", "{out}" }, kWide },
        { "plain.heic", { "heif-enc", "-o", "{out}", "{in:src.png}" }, kWide },
        { "thumbed.heic", { "heif-enc", "-t", "64", "-o", "{out}", "{in:src.png}" }, kWide },
        { "codestream.jxl", { "cjxl", "-d", "1", "{in:src.png}", "{out}" }, kWide },
        { "container.jxl", { "cjxl", "-d", "1", "--container=1", "{in:src.png}", "{out}" }, kWide },
        { "jpeg.jxl", { "cjxl", "{in:src420.jpg}", "{out}" }, kWide },
        { "small.jxl", { "cjxl", "-d", "1", "{in:64x48.png}", "{out}" }, QSize(64, 48) },
        { "ratio.jxl", { "cjxl", "-d", "1", "{in:160x90.png}", "{out}" }, QSize(160, 90) },
    };
}

class HeaderSizeTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        configureImageLoading();
        sFolder = new ScratchDir;
        const QString folder = sFolder->path();
        writeSourcePictures(folder);
        const auto at = [&](const char* name) { return folder + u'/' + QLatin1String(name); };
        ASSERT_TRUE(runTool({ "convert", at("src.png"), at("src.ppm") }));
        ASSERT_TRUE(runTool({ "convert", at("src.png"), "-resize", "64x48!", "PNG24:" + at("64x48.png") }));
        ASSERT_TRUE(runTool({ "convert", at("src.png"), "-resize", "160x90!", "PNG24:" + at("160x90.png") }));
        for (const Written& file : writtenFiles()) {
            QStringList command = file.command;
            for (QString& part : command) {
                part.replace(QStringLiteral("{out}"), at(file.name));
                if (part.startsWith(QStringLiteral("{in:")))
                    part = folder + u'/' + part.mid(4).chopped(1);
            }
            ASSERT_TRUE(runTool(command)) << file.name;
        }
    }
    static void TearDownTestSuite()
    {
        delete sFolder;
        sFolder = nullptr;
    }
    static QString path(const QString& name) { return sFolder->file(name); }
    static ScratchDir* sFolder;
};

ScratchDir* HeaderSizeTest::sFolder = nullptr;

QSize decodedSize(const QByteArray& bytes, const QString& name)
{
    return decodePicture(bytes, name, [](QSize size) { return size; }).size();
}

// Reads through a reader that counts, as a file on disk is read.
struct CountedReads {
    QByteArray bytes;
    int reads = 0;
    qint64 longest = 0;
    std::optional<QSize> size()
    {
        return HeaderSize::of([this](qint64 offset, qint64 length) {
            ++reads;
            longest = std::max(longest, length);
            return bytes.mid(offset, length);
        });
    }
};

void expectBoundedReads(const CountedReads& counted)
{
    EXPECT_LE(counted.reads, 1 + HeaderSize::kMaxReads);
    EXPECT_LE(counted.longest, HeaderSize::kMaxRead);
}

} // namespace

TEST_F(HeaderSizeTest, WholeFilesGiveTheSizeTheDecoderShows)
{
    for (const Written& file : writtenFiles()) {
        const QString name = QLatin1String(file.name);
        SCOPED_TRACE(file.name);
        const QByteArray bytes = readFile(path(name));
        EXPECT_EQ(decodedSize(bytes, name), file.shown);
        EXPECT_EQ(HeaderSize::of(bytes), file.shown);
        EXPECT_EQ(HeaderSize::ofFile(path(name)), file.shown);
        CountedReads counted { bytes };
        EXPECT_EQ(counted.size(), file.shown);
        expectBoundedReads(counted);
    }
}

TEST_F(HeaderSizeTest, TransformsOfHeifAndExifOrientationsOfJpeg)
{
    // The clean aperture and a quarter turn, read by libheif from the same file marked HEIF.
    const QByteArray clap = asPlainHeif(readFile(path(QStringLiteral("clap.avif"))));
    EXPECT_EQ(decodedSize(clap, QStringLiteral("clap.heic")), QSize(120, 90));
    EXPECT_EQ(HeaderSize::of(clap), QSize(120, 90));
    const QByteArray turned = asPlainHeif(readFile(path(QStringLiteral("irot.avif"))));
    EXPECT_EQ(decodedSize(turned, QStringLiteral("irot.heic")), kTall);
    EXPECT_EQ(HeaderSize::of(turned), kTall);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString name = QStringLiteral("o%1.jpg").arg(orientation);
        const QByteArray jpeg = readFile(path(name));
        EXPECT_EQ(HeaderSize::of(jpeg), decodedSize(jpeg, name));
        EXPECT_EQ(HeaderSize::of(jpeg), orientation >= 5 ? kTall : kWide);
    }
}

TEST_F(HeaderSizeTest, FrameHeaderFarIntoTheFileIsFoundInFewReads)
{
    // Three long comment blocks before the frame header: the first read does not reach it.
    const QByteArray jpeg = readFile(path(QStringLiteral("baseline.jpg")));
    QByteArray comment("\xFF\xFE\xFF\xF0", 4);
    comment += QByteArray(0xFFF0 - 2, 'c');
    const QByteArray padded = jpeg.left(2) + comment + comment + comment + jpeg.mid(2);
    ASSERT_EQ(decodedSize(padded, QStringLiteral("padded.jpg")), kWide);
    CountedReads counted { padded };
    EXPECT_EQ(counted.size(), kWide);
    EXPECT_LE(counted.reads, 4);
    expectBoundedReads(counted);
}

TEST_F(HeaderSizeTest, OddFilesAreUnknown)
{
    const QByteArray jpeg = readFile(path(QStringLiteral("baseline.jpg")));
    // The height left to a DNL marker after the first scan.
    QByteArray dnl = jpeg;
    const qsizetype sof = dnl.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    qToBigEndian<quint16>(0, dnl.data() + sof + 5);
    EXPECT_EQ(HeaderSize::of(dnl), std::nullopt);
    // The scan before any frame header.
    const qsizetype sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    EXPECT_EQ(HeaderSize::of(jpeg.left(2) + jpeg.mid(sos)), std::nullopt);
    // Not a picture, or nothing at all.
    EXPECT_EQ(HeaderSize::of(QByteArrayView("PK\x03\x04 not a picture")), std::nullopt);
    EXPECT_EQ(HeaderSize::of(QByteArrayView()), std::nullopt);
    EXPECT_EQ(HeaderSize::ofFile(path(QStringLiteral("missing.png"))), std::nullopt);
    // A BMP stored top row first has a negative height.
    QByteArray topDown = readFile(path(QStringLiteral("v3.bmp")));
    qToLittleEndian<qint32>(-131, topDown.data() + 22);
    EXPECT_EQ(HeaderSize::of(topDown), kWide);
}

TEST_F(HeaderSizeTest, CutFilesGiveTheWholeSizeOrNothing)
{
    for (const Written& file : writtenFiles()) {
        SCOPED_TRACE(file.name);
        const QByteArray bytes = readFile(path(QLatin1String(file.name)));
        for (qsizetype length = 0; length < bytes.size(); length += length < 80 ? 1 : 97) {
            SCOPED_TRACE(length);
            const std::optional<QSize> size = HeaderSize::of(bytes.left(length));
            if (size)
                EXPECT_EQ(*size, file.shown);
            CountedReads counted { bytes.left(length) };
            EXPECT_EQ(counted.size(), size);
        }
    }
}

TEST_F(HeaderSizeTest, DamagedHeadersNeverCrashNorReadPastTheBounds)
{
    for (const Written& file : writtenFiles()) {
        SCOPED_TRACE(file.name);
        const QByteArray bytes = readFile(path(QLatin1String(file.name)));
        for (qsizetype at = 0; at < std::min<qsizetype>(bytes.size(), 400); ++at) {
            for (const char value : { '\x00', '\xFF', '\x7F', char(bytes[at] ^ 0x01) }) {
                QByteArray damaged = bytes;
                damaged[at] = value;
                const std::optional<QSize> size = HeaderSize::of(damaged);
                if (size)
                    EXPECT_FALSE(size->isEmpty());
                CountedReads counted { damaged };
                EXPECT_EQ(counted.size(), size);
                expectBoundedReads(counted);
            }
        }
    }
}
