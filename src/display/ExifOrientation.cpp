// SPDX-License-Identifier: MIT
#include "display/ExifOrientation.h"

#include <QTransform>

namespace duofolio::ExifOrientation {

namespace {

constexpr quint16 kOrientationTag = 0x0112;
constexpr quint16 kShort = 3;

class TiffView {
public:
    explicit TiffView(QByteArrayView data)
        : mData(data)
    {
    }
    bool bigEndian = false;
    bool has(qsizetype at, qsizetype length) const
    {
        return at >= 0 && length >= 0 && at <= mData.size() && length <= mData.size() - at;
    }
    quint16 u16(qsizetype at) const
    {
        const auto b0 = quint8(mData[at]), b1 = quint8(mData[at + 1]);
        return bigEndian ? quint16(b0 << 8 | b1) : quint16(b1 << 8 | b0);
    }
    quint32 u32(qsizetype at) const
    {
        const quint32 hi = u16(bigEndian ? at : at + 2), lo = u16(bigEndian ? at + 2 : at);
        return hi << 16 | lo;
    }

private:
    QByteArrayView mData;
};

} // namespace

int fromTiff(QByteArrayView tiff)
{
    TiffView view(tiff);
    if (!view.has(0, 8))
        return 1;
    if (tiff.first(2) == QByteArrayView("MM"))
        view.bigEndian = true;
    else if (tiff.first(2) != QByteArrayView("II"))
        return 1;
    if (view.u16(2) != 42)
        return 1;
    const quint32 ifd = view.u32(4);
    if (!view.has(ifd, 2))
        return 1;
    const int count = view.u16(ifd);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = qsizetype(ifd) + 2 + 12 * qsizetype(i);
        if (!view.has(entry, 12))
            return 1;
        if (view.u16(entry) != kOrientationTag)
            continue;
        if (view.u16(entry + 2) != kShort || view.u32(entry + 4) != 1)
            return 1;
        const int value = view.u16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

int fromJpeg(QByteArrayView jpeg)
{
    if (jpeg.size() < 4 || quint8(jpeg[0]) != 0xFF || quint8(jpeg[1]) != 0xD8)
        return 1;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        if (quint8(jpeg[at]) != 0xFF)
            return 1;
        const quint8 marker = quint8(jpeg[at + 1]);
        if (marker == 0xFF) {
            ++at; // a fill byte
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return 1; // the picture data (or the end) before any EXIF block
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2; // markers without a length
            continue;
        }
        const qsizetype length = quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3]);
        if (length < 2 || at + 2 + length > jpeg.size())
            return 1;
        const QByteArrayView body = jpeg.sliced(at + 4, length - 2);
        if (marker == 0xE1 && body.size() >= 6 && body.first(6) == QByteArrayView("Exif\0\0", 6))
            return fromTiff(body.sliced(6));
        at += 2 + length;
    }
    return 1;
}

QSize uprightSize(QSize stored, int orientation)
{
    return orientation >= 5 && orientation <= 8 ? stored.transposed() : stored;
}

QImage upright(const QImage& stored, int orientation)
{
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    case 5: // a quarter clockwise, then left-right
        return stored.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return stored.transformed(QTransform().rotate(90));
    case 7: // a quarter clockwise, then top-bottom
        return stored.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return stored.transformed(QTransform().rotate(270));
    default:
        return stored;
    }
}

} // namespace duofolio::ExifOrientation
