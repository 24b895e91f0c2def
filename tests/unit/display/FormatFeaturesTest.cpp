// SPDX-License-Identifier: MIT
// What the format libraries' decoders do beside decoding: HEIF transforms, HEIF thumbnail
// items as previews, the choice by content before extension, the memory limit, the threads a
// decode may use and a decode abandoned.
#include "FormatFiles.h"

#include "base/Error.h"
#include "display/PageLoader.h"
#include "support/PictureFixtures.h"
#include "support/TestSupport.h"
#include "thumbs/ThumbnailLoader.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

const FitRule kWhole = [](QSize size) { return size; };

class FormatFeatures : public testing::Test {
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
    static QString source(const char* name) { return sSources->file(QLatin1String(name)); }
    // Writes `name` in the scratch folder with the command ("{out}" is the file); its bytes.
    QByteArray encode(const QString& name, QStringList command)
    {
        const QString out = dir.file(name);
        command.replaceInStrings(QStringLiteral("{out}"), out);
        EXPECT_TRUE(runTool(command));
        return readFile(out);
    }
    static ScratchDir* sSources;
    ScratchDir dir;
};

ScratchDir* FormatFeatures::sSources = nullptr;

QString errorOf(const std::function<void()>& load)
{
    try {
        load();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

// Each ispe box (the picture's size in an ISO base media file) made to say `size`.
QByteArray withIspeSize(QByteArray file, QSize size)
{
    for (qsizetype at = file.indexOf("ispe"); at >= 0; at = file.indexOf("ispe", at + 4)) {
        qToBigEndian<quint32>(quint32(size.width()), file.data() + at + 8);
        qToBigEndian<quint32>(quint32(size.height()), file.data() + at + 12);
    }
    return file;
}

} // namespace

// heif-enc 1.15 writes no irot or imir (a JPEG's EXIF orientation stays in its EXIF block, which
// HEIF readers do not follow), so avifenc's AVIF files stand in, their brands made plain HEIF:
// libheif then reads them and applies the transforms, and the picture must stand as libavif's
// decode of the same file does.
TEST_F(FormatFeatures, HeifTransformsTurnThePictureAsAvifsDo)
{
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QByteArray avif = encode(QStringLiteral("o.avif"),
            { "avifenc", "-s", "9", "-y", "444", sSources->file(QStringLiteral("o%1.jpg").arg(orientation)),
                "{out}" });
        const QImage byLibavif = decodePicture(avif, QStringLiteral("o.avif"), kWhole);
        const QImage byLibheif = decodePicture(asPlainHeif(avif), QStringLiteral("o.heic"), kWhole);
        ASSERT_EQ(byLibheif.size(), byLibavif.size());
        EXPECT_LE(difference(byLibheif, byLibavif).mean, 2.0);
    }
}

TEST_F(FormatFeatures, AHeifThumbnailItemStandsInForTheThumbnail)
{
    const QByteArray withThumb
        = encode(QStringLiteral("t.heic"), { "heif-enc", "-t", "96", "-o", "{out}", source("src.png") });
    const QByteArray without = encode(QStringLiteral("n.heic"), { "heif-enc", "-o", "{out}", source("src.png") });
    const FitRule thumbFit = [](QSize size) { return ThumbnailLoader::fittedSize(size, { 80, 80 }); };
    const QImage preview = decodeEmbeddedPreview(withThumb, QStringLiteral("t.heic"), thumbFit);
    EXPECT_EQ(preview.size(), QSize(80, 52)); // the 96 x 62 item, fitted as the picture is
    EXPECT_TRUE(decodeEmbeddedPreview(without, QStringLiteral("n.heic"), thumbFit).isNull());
    // Too small for the size asked: the picture itself does better.
    const FitRule large = [](QSize size) { return ThumbnailLoader::fittedSize(size, { 160, 160 }); };
    EXPECT_TRUE(decodeEmbeddedPreview(withThumb, QStringLiteral("t.heic"), large).isNull());
    // Through the thumbnail loader it looks like the picture, and a cut file fails as a page does.
    const QImage reference = decodePicture(without, QStringLiteral("n.heic"), thumbFit);
    EXPECT_LE(difference(ThumbnailLoader::fromBytes(withThumb, QStringLiteral("t.heic")), reference).mean, 4.0);
    const QByteArray cut = withThumb.left(withThumb.size() - 10);
    EXPECT_TRUE(errorOf([&] { ThumbnailLoader::fromBytes(cut, QStringLiteral("t.heic")); })
                    .endsWith(QStringLiteral("HEIF データが途中で切れています")));
}

TEST_F(FormatFeatures, TheContentDecidesBeforeTheExtension)
{
    const QByteArray avif = encode(QStringLiteral("a.avif"), { "avifenc", "-s", "9", source("src.png"), "{out}" });
    const QByteArray webp = encode(QStringLiteral("w.webp"), { "cwebp", "-quiet", source("src.png"), "-o", "{out}" });
    const QByteArray jxl = encode(QStringLiteral("j.jxl"), { "cjxl", source("src.png"), "{out}" });
    for (const QString& name : { QStringLiteral("a.webp"), QStringLiteral("a.jpg"), QStringLiteral("a.heic") })
        EXPECT_EQ(decodePicture(avif, name, kWhole).size(), QSize(203, 131)) << name.toStdString();
    EXPECT_EQ(decodePicture(webp, QStringLiteral("w.avif"), kWhole).size(), QSize(203, 131));
    EXPECT_EQ(decodePicture(jxl, QStringLiteral("j.png"), kWhole).size(), QSize(203, 131));
    // Too little to tell by the content: the extension names the library that says why.
    EXPECT_EQ(errorOf([&] { decodePicture(avif.left(10), QStringLiteral("a.avif"), kWhole); }),
        QStringLiteral("画像を読み込めません: a.avif\r\nAVIF データが途中で切れています"));
    EXPECT_EQ(errorOf([&] { decodePicture(jxl.left(1), QStringLiteral("j.jxl"), kWhole); }),
        QStringLiteral("画像を読み込めません: j.jxl\r\nJPEG XL データが途中で切れています"));
    EXPECT_EQ(errorOf([&] { decodePicture(webp.left(6), QStringLiteral("w.webp"), kWhole); }),
        QStringLiteral("画像を読み込めません: w.webp\r\nWebP データが途中で切れています"));
}

// Pictures whose headers promise more than one decode may hold are refused before decoding,
// with the size message the other formats give.
TEST_F(FormatFeatures, PicturesPastTheMemoryLimitAreRefusedAsTooLarge)
{
    const QByteArray avif = encode(QStringLiteral("a.avif"),
        { "avifenc", "-s", "9", "-d", "12", "-y", "444", source("src16.png"), "{out}" });
    EXPECT_EQ(errorOf([&] { loadPage(dir.file("a.avif")); }), QString());
    writeBytes(dir.file("big.avif"), withIspeSize(avif, { 16000, 16000 }));
    EXPECT_TRUE(errorOf([&] { loadPage(dir.file("big.avif")); })
                    .endsWith(QStringLiteral("画像が大きすぎます (16000 x 16000 ピクセル)")));

    const QByteArray heic = encode(QStringLiteral("h.heic"), { "heif-enc", "-o", "{out}", source("src.png") });
    writeBytes(dir.file("big.heic"), withIspeSize(heic, { 16000, 16000 }));
    EXPECT_TRUE(errorOf([&] { loadPage(dir.file("big.heic")); })
                    .endsWith(QStringLiteral("画像が大きすぎます (16000 x 16000 ピクセル)")));

    // A lossless WebP keeps its whole picture while it decodes: 16383 x 16383 is past the limit.
    QByteArray webp = encode(QStringLiteral("w.webp"), { "cwebp", "-quiet", "-lossless", source("src.png"), "-o", "{out}" });
    const qsizetype vp8l = webp.indexOf("VP8L");
    ASSERT_GT(vp8l, 0);
    // After the signature byte: 14 bits of width - 1, 14 of height - 1, little-endian.
    const quint32 packed = qFromLittleEndian<quint32>(webp.constData() + vp8l + 9);
    qToLittleEndian<quint32>((packed & 0xF0000000u) | 0x3FFF | (0x3FFFu << 14), webp.data() + vp8l + 9);
    writeBytes(dir.file("big.webp"), webp);
    EXPECT_TRUE(errorOf([&] { loadPage(dir.file("big.webp")); })
                    .endsWith(QStringLiteral("画像が大きすぎます (16384 x 16384 ピクセル)")));
}

TEST_F(FormatFeatures, MoreThreadsGiveTheSamePicture)
{
    const QList<QPair<QString, QStringList>> files {
        { "t.avif", { "avifenc", "-s", "9", source("src.png"), "{out}" } },
        { "t.jxl", { "cjxl", source("src.png"), "{out}" } },
        { "t.heic", { "heif-enc", "-o", "{out}", source("src.png") } },
        { "t.webp", { "cwebp", "-quiet", source("alpha.png"), "-o", "{out}" } },
    };
    for (const auto& [name, command] : files) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = encode(name, command);
        const QImage one = decodePicture(bytes, name, kWhole, kOrientationInData, { 1, nullptr });
        const QImage four = decodePicture(bytes, name, kWhole, kOrientationInData, { 4, nullptr });
        EXPECT_EQ(difference(one, four).largest, 0);
    }
}

TEST_F(FormatFeatures, ADecodeNoLongerWantedIsAbandoned)
{
    const QList<QPair<QString, QStringList>> files {
        { "t.avif", { "avifenc", "-s", "9", source("src.png"), "{out}" } },
        { "t.jxl", { "cjxl", source("src.png"), "{out}" } },
        { "t.heic", { "heif-enc", "-o", "{out}", source("src.png") } },
        { "t.webp", { "cwebp", "-quiet", source("src.png"), "-o", "{out}" } },
        { "t.jpg", { "convert", source("src.png"), "{out}" } },
    };
    const std::atomic_bool abandoned { true };
    for (const auto& [name, command] : files) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = encode(name, command);
        EXPECT_THROW(loadPage(dir.file(name), name, { 1, &abandoned }), DecodeAbandoned);
    }
}
