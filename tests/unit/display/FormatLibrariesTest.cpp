// SPDX-License-Identifier: MIT
// AVIF, JPEG XL, HEIF and WebP files as their own tools write them (avifenc, cjxl, heif-enc,
// cwebp, img2webp), across bit depths, chroma subsampling, alpha, lossless, progressive,
// animation and every orientation, through both loaders, held against the same file as the
// format's reference decoder (avifdec, djxl, heif-convert, dwebp) writes it.
#include "FormatFiles.h"

#include "display/ExifOrientation.h"
#include "display/PageLoader.h"
#include "support/PictureFixtures.h"
#include "support/TestSupport.h"
#include "thumbs/ThumbnailLoader.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

struct Case {
    const char* name;
    const char* extension;
    // The encoder's command; "{in:NAME}" is a source picture, "{out}" the file written.
    QStringList encode;
    // The reference decoder's command; "{in}" is the file, "{out}" the PNG it writes.
    QStringList reference;
    // How the reference's picture must still be turned (EXIF numbering): avifdec and dwebp
    // write the picture as stored.
    int turnReference = 1;
    int tolerance = 2; // per channel, at full size
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

const QStringList kAvifdec { "avifdec", "-d", "8", "{in}", "{out}" };
const QStringList kDjxl { "djxl", "{in}", "{out}" };
const QStringList kHeifConvert { "heif-convert", "--quiet", "{in}", "{out}" };
const QStringList kDwebp { "dwebp", "-quiet", "{in}", "-o", "{out}" };

std::vector<Case> cases()
{
    std::vector<Case> all {
        { "avif_8bit_420", "avif", { "avifenc", "-s", "9", "-y", "420", "{in:src.png}", "{out}" }, kAvifdec },
        { "avif_8bit_444", "avif", { "avifenc", "-s", "9", "-y", "444", "{in:src.png}", "{out}" }, kAvifdec },
        { "avif_10bit_420", "avif", { "avifenc", "-s", "9", "-d", "10", "-y", "420", "{in:src16.png}", "{out}" },
            kAvifdec, 1, 3 },
        { "avif_12bit_444", "avif", { "avifenc", "-s", "9", "-d", "12", "-y", "444", "{in:src16.png}", "{out}" },
            kAvifdec },
        { "avif_10bit_hdr_pq", "avif",
            { "avifenc", "-s", "9", "-d", "10", "--cicp", "9/16/9", "{in:src16.png}", "{out}" }, kAvifdec },
        { "avif_alpha", "avif", { "avifenc", "-s", "9", "{in:alpha.png}", "{out}" }, kAvifdec, 1, 3 },
        { "avif_lossless", "avif", { "avifenc", "-s", "9", "-l", "{in:src.png}", "{out}" }, kAvifdec, 1, 0 },
        { "avif_animated", "avif", { "avifenc", "-s", "9", "{in:src.png}", "{in:neg.png}", "{out}" }, kAvifdec },

        { "jxl_8bit_lossy", "jxl", { "cjxl", "-d", "1", "{in:src.png}", "{out}" }, kDjxl },
        { "jxl_lossless", "jxl", { "cjxl", "-d", "0", "{in:src.png}", "{out}" }, kDjxl, 1, 0 },
        // cjxl 0.7 writes 10 and 12 bits only from a PNM, and those files do not round-trip: its
        // reader takes the samples as 16-bit ones (1023 of 10 bits as 1023 / 65535), which djxl
        // undoes and libjxl's own output does not. 16 bits stand for the deep pictures.
        { "jxl_16bit_lossless", "jxl", { "cjxl", "-d", "0", "{in:src16.png}", "{out}" }, kDjxl },
        { "jxl_16bit_lossy", "jxl", { "cjxl", "-d", "1", "{in:src16.png}", "{out}" }, kDjxl },
        { "jxl_420_from_jpeg", "jxl", { "cjxl", "{in:src420.jpg}", "{out}" }, kDjxl },
        { "jxl_alpha", "jxl", { "cjxl", "-d", "1", "{in:alpha.png}", "{out}" }, kDjxl },
        { "jxl_progressive", "jxl", { "cjxl", "-d", "1", "-p", "{in:src.png}", "{out}" }, kDjxl },
        { "jxl_animated", "jxl", { "cjxl", "-d", "1", "{in:anim.gif}", "{out}" }, kDjxl },

        // 8-bit 4:2:0 HEIF is converted by libyuv's fixed-point arithmetic, heif-convert's by
        // libheif's: a sample differs by up to 4 (the mean, and 4:4:4, as close as elsewhere).
        { "heic_8bit_420", "heic", { "heif-enc", "-p", "chroma=420", "-o", "{out}", "{in:src.png}" }, kHeifConvert, 1,
            4 },
        { "heic_8bit_444", "heic", { "heif-enc", "-p", "chroma=444", "-o", "{out}", "{in:src.png}" }, kHeifConvert },
        { "heic_10bit", "heic", { "heif-enc", "-b", "10", "-o", "{out}", "{in:src16.png}" }, kHeifConvert },
        { "heic_12bit", "heic", { "heif-enc", "-b", "12", "-o", "{out}", "{in:src16.png}" }, kHeifConvert },
        { "heic_alpha", "heic", { "heif-enc", "-o", "{out}", "{in:alpha.png}" }, kHeifConvert },
        { "heic_lossless", "heic", { "heif-enc", "-L", "-p", "chroma=444", "-o", "{out}", "{in:src.png}" },
            kHeifConvert },
        // heif-enc writes no image sequence: two pictures are two items, the first the primary
        // (heif-convert writes each, numbered).
        { "heic_two_images", "heic", { "heif-enc", "-o", "{out}", "{in:src.png}", "{in:neg.png}" },
            { "sh", "-c", "heif-convert --quiet {in} {out}.png && mv {out}-1.png {out}" }, 1, 4 },
        // heif-enc's AV1 files are AVIF (brand avif): libavif reads them.
        { "avif_by_heif_enc", "heif", { "heif-enc", "-A", "-o", "{out}", "{in:src.png}" }, kAvifdec },

        { "webp_lossy_420", "webp", { "cwebp", "-quiet", "-q", "80", "{in:src.png}", "-o", "{out}" }, kDwebp },
        { "webp_lossless", "webp", { "cwebp", "-quiet", "-lossless", "{in:src.png}", "-o", "{out}" }, kDwebp, 1, 0 },
        { "webp_alpha", "webp", { "cwebp", "-quiet", "-q", "80", "{in:alpha.png}", "-o", "{out}" }, kDwebp },
        { "webp_alpha_lossless", "webp", { "cwebp", "-quiet", "-lossless", "{in:alpha.png}", "-o", "{out}" },
            kDwebp, 1, 1 },
        { "webp_animated", "webp", { "img2webp", "-lossy", "{in:src.png}", "{in:neg.png}", "-o", "{out}" },
            { "sh", "-c", "webpmux -get frame 1 {in} -o {in}.1.webp && dwebp -quiet {in}.1.webp -o {out}" } },
    };
    // Each orientation as each format stores it: avifenc turns the JPEG's EXIF orientation into
    // irot and imir boxes, cjxl into the codestream's orientation, cwebp keeps the EXIF chunk.
    static const char* kAvifNames[] = { "", "avif_orient_1", "avif_orient_2", "avif_orient_3", "avif_orient_4",
        "avif_orient_5", "avif_orient_6", "avif_orient_7", "avif_orient_8" };
    static const char* kJxlNames[] = { "", "jxl_orient_1", "jxl_orient_2", "jxl_orient_3", "jxl_orient_4",
        "jxl_orient_5", "jxl_orient_6", "jxl_orient_7", "jxl_orient_8" };
    static const char* kWebpNames[] = { "", "webp_orient_1", "webp_orient_2", "webp_orient_3", "webp_orient_4",
        "webp_orient_5", "webp_orient_6", "webp_orient_7", "webp_orient_8" };
    static const char* kSources[] = { "", "{in:o1.jpg}", "{in:o2.jpg}", "{in:o3.jpg}", "{in:o4.jpg}",
        "{in:o5.jpg}", "{in:o6.jpg}", "{in:o7.jpg}", "{in:o8.jpg}" };
    for (int o = 1; o <= 8; ++o) {
        all.push_back({ kAvifNames[o], "avif", { "avifenc", "-s", "9", kSources[o], "{out}" }, kAvifdec, o });
        all.push_back({ kJxlNames[o], "jxl", { "cjxl", kSources[o], "{out}" }, kDjxl, 1 });
        all.push_back(
            { kWebpNames[o], "webp", { "cwebp", "-quiet", "-metadata", "exif", kSources[o], "-o", "{out}" }, kDwebp, o });
    }
    return all;
}

class FormatLibraries : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite()
    {
        configureImageLoading();
        sSources = new ScratchDir;
        writeSourcePictures(sSources->path());
    }
    static void TearDownTestSuite()
    {
        delete sSources;
        sSources = nullptr;
    }
    // The command with its place-holders filled in.
    static QStringList filled(const QStringList& command, const QString& in, const QString& out)
    {
        QStringList result;
        for (QString word : command) {
            if (word.startsWith(QLatin1String("{in:")))
                word = sSources->file(word.mid(4).chopped(1));
            word.replace(QLatin1String("{in}"), in).replace(QLatin1String("{out}"), out);
            result << word;
        }
        return result;
    }
    static ScratchDir* sSources;
    ScratchDir dir;
};

ScratchDir* FormatLibraries::sSources = nullptr;

QSize halfOf(QSize size)
{
    return QSize((size.width() + 1) / 2, (size.height() + 1) / 2);
}

TEST_P(FormatLibraries, MatchTheReferenceDecoderOnBothPaths)
{
    const Case& c = GetParam();
    const QString file = dir.file(QStringLiteral("page.") + QLatin1String(c.extension));
    const QString png = dir.file(QStringLiteral("reference.png"));
    ASSERT_TRUE(runTool(filled(c.encode, QString(), file)));
    ASSERT_TRUE(runTool(filled(c.reference, file, png)));
    const QImage reference = ExifOrientation::upright(decodedPng(png), c.turnReference);
    ASSERT_FALSE(reference.isNull());
    const QByteArray bytes = readFile(file);

    {
        SCOPED_TRACE("page at its own size");
        const QImage page = loadPage(file);
        ASSERT_EQ(page.size(), reference.size());
        const Difference d = difference(page, reference);
        EXPECT_LE(d.largest, c.tolerance);
        EXPECT_LE(d.mean, 0.5);
    }
    {
        SCOPED_TRACE("decoded at half the size, reduced as the rows come");
        const QSize half = halfOf(reference.size());
        const QImage reduced = decodePicture(bytes, file, [half](QSize) { return half; });
        ASSERT_EQ(reduced.size(), half);
        const Difference d = difference(
            reduced, reference.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        EXPECT_LE(d.mean, 3.0);
    }
    {
        SCOPED_TRACE("thumbnail from the bytes and from the file");
        const QSize expected = ThumbnailLoader::fittedSize(reference.size(), ThumbnailLoader::kThumbSize);
        const QImage scaled = reference.scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (const QImage& thumb :
            { ThumbnailLoader::fromBytes(bytes, QStringLiteral("book/x.") + QLatin1String(c.extension)),
                ThumbnailLoader::fromFile(file) }) {
            ASSERT_EQ(thumb.size(), expected);
            EXPECT_LE(difference(thumb, scaled).mean, 3.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FormatLibraries, testing::ValuesIn(cases()),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
