// SPDX-License-Identifier: MIT
// AVIF, JPEG XL, HEIF and WebP files cut short, with flipped bytes and with wrong box (or
// chunk) sizes, through the page loader and the thumbnail loader: a cut file says so, a file
// that does not parse says it is damaged with the library's words, and both paths agree;
// whatever a library still decodes comes whole, never as part of a picture.
#include "FormatFiles.h"

#include "base/Error.h"
#include "display/PageLoader.h"
#include "support/PictureFixtures.h"
#include "support/TestSupport.h"
#include "thumbs/ThumbnailLoader.h"

#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

using namespace duofolio;
using namespace duofolio::test;

namespace {

enum class Expect { Cut, Damaged, ErrorOrWhole };

struct Damage {
    const char* name;
    std::function<QByteArray(const QByteArray&)> apply;
    Expect expect;
};

// The offset of the first top-level box of the type in an ISO base media file, or -1.
qsizetype boxAt(const QByteArray& file, const char* type)
{
    qsizetype at = 0;
    while (at + 8 <= file.size()) {
        if (file.mid(at + 4, 4) == type)
            return at;
        const quint32 size = qFromBigEndian<quint32>(file.constData() + at);
        if (size < 8)
            return -1;
        at += size;
    }
    return -1;
}

QByteArray withBoxSize(const QByteArray& file, const char* type, qint64 change)
{
    QByteArray out = file;
    const qsizetype at = boxAt(file, type);
    if (at < 0)
        return {};
    qToBigEndian<quint32>(quint32(qFromBigEndian<quint32>(file.constData() + at) + change), out.data() + at);
    return out;
}

QByteArray withRiffSize(const QByteArray& file, qint64 change)
{
    QByteArray out = file;
    qToLittleEndian<quint32>(quint32(qFromLittleEndian<quint32>(file.constData() + 4) + change), out.data() + 4);
    return out;
}

QByteArray flipped(const QByteArray& file, double where, int count)
{
    QByteArray out = file;
    const qsizetype at = qsizetype(file.size() * where);
    for (qsizetype i = at; i < std::min(file.size(), at + count); ++i)
        out[i] = char(out[i] ^ 0x5A);
    return out;
}

struct Base {
    const char* name;
    const char* extension;
    QStringList encode; // "{in:NAME}" a source picture, "{out}" the file
    bool boxes; // an ISO base media file (else RIFF, or a bare JPEG XL codestream)
    bool riff;
};

// The bytes from `from` on, `count` of them, set to `value`.
QByteArray overwritten(const QByteArray& file, qsizetype from, int count, char value)
{
    QByteArray out = file;
    for (qsizetype i = from; i >= 0 && i < std::min(file.size(), from + count); ++i)
        out[i] = value;
    return out;
}

std::vector<Damage> damagesFor(const Base& base)
{
    std::vector<Damage> all {
        { "cut_at_half", [](const QByteArray& f) { return f.left(f.size() / 2); }, Expect::Cut },
        { "cut_after_40_bytes", [](const QByteArray& f) { return f.left(40); }, Expect::Cut },
        { "cut_4_bytes_short", [](const QByteArray& f) { return f.chopped(4); }, Expect::Cut },
        { "bytes_flipped_in_the_data", [](const QByteArray& f) { return flipped(f, 0.6, 16); },
            Expect::ErrorOrWhole },
    };
    if (base.boxes) {
        // The picture is whole though its last box claims more: a library may well show it.
        all.push_back({ "mdat_size_too_large", [](const QByteArray& f) { return withBoxSize(f, "mdat", 1000); },
            Expect::ErrorOrWhole });
        all.push_back({ "meta_size_too_small", [](const QByteArray& f) { return withBoxSize(f, "meta", -40); },
            Expect::Damaged });
        all.push_back({ "meta_contents_overwritten",
            [](const QByteArray& f) { return overwritten(f, boxAt(f, "meta") + 12, 28, char(0xFF)); },
            Expect::Damaged });
    }
    if (base.riff) {
        all.push_back({ "riff_size_too_large", [](const QByteArray& f) { return withRiffSize(f, 1000); },
            Expect::ErrorOrWhole });
        all.push_back({ "chunk_header_overwritten", [](const QByteArray& f) { return overwritten(f, 12, 8, char(0xEE)); },
            Expect::Damaged });
    }
    if (!base.boxes && !base.riff) {
        all.push_back({ "header_overwritten", [](const QByteArray& f) { return overwritten(f, 2, 8, char(0xFF)); },
            Expect::Damaged });
    }
    return all;
}

const std::vector<Base> kBases {
    { "avif", "avif", { "avifenc", "-s", "9", "{in:src.png}", "{out}" }, true, false },
    { "avif_animated", "avif", { "avifenc", "-s", "9", "{in:src.png}", "{in:neg.png}", "{out}" }, true, false },
    { "jxl_codestream", "jxl", { "cjxl", "-d", "1", "{in:src.png}", "{out}" }, false, false },
    { "jxl_container", "jxl", { "cjxl", "{in:src420.jpg}", "{out}" }, false, false },
    { "heic", "heic", { "heif-enc", "-o", "{out}", "{in:src.png}" }, true, false },
    { "webp_lossy", "webp", { "cwebp", "-quiet", "{in:alpha.png}", "-o", "{out}" }, false, true },
    { "webp_lossless", "webp", { "cwebp", "-quiet", "-lossless", "{in:src.png}", "-o", "{out}" }, false, true },
    { "webp_animated", "webp", { "img2webp", "-lossy", "{in:src.png}", "{in:neg.png}", "-o", "{out}" }, false,
        true },
};

struct Outcome {
    QString error; // empty when a picture came
    QSize size;
};

Outcome outcomeOf(const std::function<QImage()>& load)
{
    try {
        return { {}, load().size() };
    } catch (const Error& e) {
        return { e.message(), {} };
    }
}

QString causeOf(const QString& message)
{
    return message.section(QStringLiteral("\r\n"), 1);
}

} // namespace

TEST(FormatDamage, EachFormatFailsAlikeOnBothPaths)
{
    configureImageLoading();
    ScratchDir sources;
    writeSourcePictures(sources.path());
    ScratchDir dir;
    for (const Base& base : kBases) {
        const QString whole = dir.file(QStringLiteral("%1.%2").arg(QLatin1String(base.name), QLatin1String(base.extension)));
        QStringList command;
        for (QString word : base.encode) {
            if (word.startsWith(QLatin1String("{in:")))
                word = sources.file(word.mid(4).chopped(1));
            command << word.replace(QLatin1String("{out}"), whole);
        }
        ASSERT_TRUE(runTool(command));
        const QByteArray bytes = readFile(whole);
        const QSize size = loadPage(whole).size();
        const QSize thumbSize = ThumbnailLoader::fittedSize(size, ThumbnailLoader::kThumbSize);
        for (const Damage& damage : damagesFor(base)) {
            SCOPED_TRACE(std::string(base.name) + " " + damage.name);
            const QByteArray damaged = damage.apply(bytes);
            ASSERT_FALSE(damaged.isEmpty());
            const QString file = dir.file(QStringLiteral("damaged.") + QLatin1String(base.extension));
            writeBytes(file, damaged);
            const QString shown = QStringLiteral("book/p.") + QLatin1String(base.extension);
            const Outcome page = outcomeOf([&] { return loadPage(file, shown); });
            const Outcome thumb = outcomeOf([&] { return ThumbnailLoader::fromFile(file, shown); });
            std::cout << "| " << base.name << " | " << damage.name << " | "
                      << (page.error.isEmpty() ? QStringLiteral("picture") : causeOf(page.error)).toStdString()
                      << " | "
                      << (thumb.error.isEmpty() ? QStringLiteral("picture") : causeOf(thumb.error)).toStdString()
                      << " |\n";
            EXPECT_EQ(page.error, thumb.error);
            switch (damage.expect) {
            case Expect::Cut:
                EXPECT_TRUE(page.error.endsWith(QStringLiteral("データが途中で切れています"))) << page.error.toStdString();
                break;
            case Expect::Damaged:
                EXPECT_TRUE(page.error.contains(QStringLiteral("データが壊れています ("))) << page.error.toStdString();
                break;
            case Expect::ErrorOrWhole:
                if (page.error.isEmpty()) {
                    EXPECT_EQ(page.size, size);
                    EXPECT_EQ(thumb.size, thumbSize);
                } else {
                    EXPECT_TRUE(page.error.contains(QStringLiteral("データが"))) << page.error.toStdString();
                }
                break;
            }
            if (!page.error.isEmpty())
                EXPECT_TRUE(page.error.startsWith(QStringLiteral("画像を読み込めません: ") + shown + QStringLiteral("\r\n")));
        }
    }
}
