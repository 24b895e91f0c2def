// SPDX-License-Identifier: MIT
#include "display/PictureFormat.h"

#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

namespace duofolio {
namespace {

bool startsWith(QByteArrayView bytes, QByteArrayView magic)
{
    return bytes.size() >= magic.size() && bytes.first(magic.size()) == magic;
}

// The brands of a leading ftyp box: the major brand, then the compatible ones.
PictureFormat formatOfBrands(QByteArrayView bytes)
{
    if (bytes.size() < 16 || bytes.sliced(4, 4) != QByteArrayView("ftyp"))
        return PictureFormat::Other;
    // The brands there are, in a file cut inside its ftyp box too.
    const qsizetype boxSize = std::min<qsizetype>(qFromBigEndian<quint32>(bytes.data()), bytes.size());
    bool heif = false;
    for (qsizetype at = 8; at + 4 <= boxSize; at += 4) {
        if (at == 12)
            continue; // the minor version
        const QByteArrayView brand = bytes.sliced(at, 4);
        if (brand == QByteArrayView("avif") || brand == QByteArrayView("avis"))
            return PictureFormat::Avif;
        for (const char* known : { "heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "mif1",
                 "msf1", "mif2" })
            heif = heif || brand == QByteArrayView(known, 4);
    }
    return heif ? PictureFormat::Heif : PictureFormat::Other;
}

PictureFormat formatOfContent(QByteArrayView bytes)
{
    if (startsWith(bytes, QByteArrayView("\x89PNG\r\n\x1a\n", 8)))
        return PictureFormat::Png;
    if (startsWith(bytes, QByteArrayView("\xFF\xD8", 2)))
        return PictureFormat::Jpeg;
    if (startsWith(bytes, QByteArrayView("\xFF\x0A", 2))
        || startsWith(bytes, QByteArrayView("\0\0\0\x0CJXL \x0D\x0A\x87\x0A", 12)))
        return PictureFormat::JpegXl;
    if (startsWith(bytes, QByteArrayView("RIFF")) && bytes.size() >= 12
        && bytes.sliced(8, 4) == QByteArrayView("WEBP"))
        return PictureFormat::Webp;
    return formatOfBrands(bytes);
}

} // namespace

PictureFormat pictureFormatOf(QByteArrayView bytes, const QString& name)
{
    const PictureFormat byContent = formatOfContent(bytes);
    if (byContent != PictureFormat::Other)
        return byContent;
    const QString extension = QFileInfo(name).suffix().toLower();
    if (extension == QLatin1String("avif"))
        return PictureFormat::Avif;
    if (extension == QLatin1String("heic") || extension == QLatin1String("heif"))
        return PictureFormat::Heif;
    if (extension == QLatin1String("jxl"))
        return PictureFormat::JpegXl;
    if (extension == QLatin1String("webp"))
        return PictureFormat::Webp;
    return PictureFormat::Other;
}

} // namespace duofolio
