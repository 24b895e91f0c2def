// SPDX-License-Identifier: MIT
#include "FormatFiles.h"

#include "display/PictureDecoder.h"
#include "support/PictureFixtures.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

namespace duofolio::test {

bool runTool(const QStringList& command, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << "did not end: " << command.join(u' ').toStdString();
        return false;
    }
    const QString said = QString::fromLocal8Bit(process.readAll());
    if (output)
        *output = said;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << command.join(u' ').toStdString() << " failed: " << said.toStdString();
        return false;
    }
    return true;
}

QByteArray withExifOrientation(const QByteArray& jpeg, int orientation)
{
    // A big-endian TIFF structure with one IFD0 entry: orientation, a SHORT.
    QByteArray tiff("MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 18);
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray(6, '\0'); // the value's padding, then no next IFD
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((body.size() + 2) >> 8);
    segment += char((body.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + body + jpeg.mid(2);
}

void writeSourcePictures(const QString& folder)
{
    const auto at = [&](const char* name) { return folder + u'/' + QLatin1String(name); };
    if (QFile::exists(at("anim.gif")))
        return;
    ASSERT_TRUE(runTool({ "convert", "-size", "203x131", "-seed", "7", "plasma:fractal", "-depth", "8",
        "PNG24:" + at("src.png") }));
    ASSERT_TRUE(runTool({ "convert", at("src.png"), "-depth", "16", "PNG48:" + at("src16.png") }));
    ASSERT_TRUE(runTool({ "convert", at("src.png"), "(", "-size", "203x131", "gradient:white-black", ")",
        "-alpha", "off", "-compose", "copy_opacity", "-composite", "PNG32:" + at("alpha.png") }));
    ASSERT_TRUE(runTool({ "convert", at("src.png"), "-negate", "PNG24:" + at("neg.png") }));
    ASSERT_TRUE(runTool(
        { "convert", at("src.png"), "-quality", "92", "-sampling-factor", "2x2", at("src420.jpg") }));
    const QByteArray jpeg = readFile(at("src420.jpg"));
    for (int orientation = 1; orientation <= 8; ++orientation)
        writeBytes(folder + QStringLiteral("/o%1.jpg").arg(orientation), withExifOrientation(jpeg, orientation));
    ASSERT_TRUE(runTool({ "convert", "-delay", "10", at("src.png"), at("neg.png"), at("anim.gif") }));
}

QByteArray asPlainHeif(QByteArray avif)
{
    const quint32 ftypSize = qFromBigEndian<quint32>(avif.constData());
    for (qsizetype at = 8; at + 4 <= qsizetype(ftypSize); at += 4) {
        if (avif.mid(at, 4) == "avif" || avif.mid(at, 4) == "avis")
            avif.replace(at, 4, "mif1");
    }
    return avif;
}

QImage decodedPng(const QString& path)
{
    return decodePicture(readFile(path), path, [](QSize size) { return size; });
}

} // namespace duofolio::test
