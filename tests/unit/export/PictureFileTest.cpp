// SPDX-License-Identifier: MIT
#include "export/PictureFile.h"

#include "base/Error.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

using namespace duofolio;
using duofolio::test::ScratchDir;

namespace {

QImage picture()
{
    QImage image(64, 40, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 6, (x * y) % 256));
    return image;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(PictureFile, FormatFollowsTheExtension)
{
    struct Row {
        const char* path;
        QByteArray format;
        int quality;
    } rows[] = {
        { "/x/a.jpg", "JPEG", 100 },
        { "/x/a.JPG", "JPEG", 100 },
        { "/x/a.png", "PNG", -1 },
        { "/x/a.bmp", "BMP", -1 },
        { "/x.y/a.b.png", "PNG", -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const PictureFormat f = pictureFormatFor(QString::fromUtf8(row.path));
        EXPECT_EQ(f.format, row.format);
        EXPECT_EQ(f.quality, row.quality);
    }
}

TEST(PictureFile, UnknownExtensionIsAnErrorNamingItAndWritesNothing)
{
    ScratchDir dir;
    for (const char* name : { "a.gif", "a.jpeg", "a.webp", "noext", "a.png.txt" }) {
        SCOPED_TRACE(name);
        const QString path = dir.file(QString::fromUtf8(name));
        try {
            savePicture(picture(), path);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            const QString ext = QString::fromUtf8(name).contains('.')
                ? QString::fromUtf8(name).mid(QString::fromUtf8(name).lastIndexOf('.'))
                : QString();
            if (!ext.isEmpty())
                EXPECT_TRUE(e.message().contains(ext)) << e.message().toStdString();
        }
        EXPECT_TRUE(entries(dir.path()).isEmpty());
    }
}

TEST(PictureFile, SavedFilesDecodeToThePicture)
{
    ScratchDir dir;
    const QImage source = picture();
    for (const char* name : { "out.png", "out.bmp", "壁紙.bmp" }) {
        SCOPED_TRACE(name);
        const QString path = dir.file(QString::fromUtf8(name));
        savePicture(source, path);
        EXPECT_EQ(
            QImage(path).convertToFormat(QImage::Format_RGB32), source.convertToFormat(QImage::Format_RGB32));
    }
    // JPEG: exactly what the encoder gives at quality 100.
    const QString jpg = dir.file("out.jpg");
    savePicture(source, jpg);
    QByteArray expected;
    QBuffer buffer(&expected);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(100);
    ASSERT_TRUE(writer.write(source));
    EXPECT_EQ(readAll(jpg), expected);
    EXPECT_EQ(QImageReader(jpg).format(), "jpeg");
}

TEST(PictureFile, SaveReplacesAnOldFileAndAFailedSaveLeavesItWhole)
{
    ScratchDir dir;
    const QString path = dir.file("keep.png");
    test::writeBytes(path, "previous contents");
    savePicture(picture(), path);
    EXPECT_EQ(QImage(path).size(), picture().size());
    const QByteArray saved = readAll(path);

    // An empty picture cannot be encoded: the error comes, the old file stays, no leftovers.
    EXPECT_THROW(savePicture(QImage(), path), Error);
    EXPECT_EQ(readAll(path), saved);
    EXPECT_EQ(entries(dir.path()), QStringList { "keep.png" });

    // A folder that does not exist.
    EXPECT_THROW(savePicture(picture(), dir.file("missing/x.png")), Error);
}

TEST(PictureFile, MakeFolderCreatesParentsAndReportsFailure)
{
    ScratchDir dir;
    makeFolder(dir.file("a/b/GAZO"));
    EXPECT_TRUE(QDir(dir.file("a/b/GAZO")).exists());
    makeFolder(dir.file("a/b/GAZO")); // already there
    test::writeBytes(dir.file("file"), "x");
    EXPECT_THROW(makeFolder(dir.file("file/GAZO")), Error);
}
