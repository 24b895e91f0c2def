// SPDX-License-Identifier: MIT
// Builds JPEG files that carry an EXIF thumbnail, byte by byte, for the thumbnail tests and
// benchmarks. The TIFF block has an IFD0 with one entry and an IFD1 that points at the
// embedded JPEG, which follows the two directories.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace duofolio::test {

struct ExifLayout {
    static constexpr int kIfd0 = 8;
    static constexpr int kIfd1 = kIfd0 + 2 + 12 + 4;
    static constexpr int kIfd1Entries = 3; // compression, offset, length
    static constexpr int kThumbData = kIfd1 + 2 + 12 * kIfd1Entries + 4;
    // Where the value field of IFD1's entry i starts.
    static constexpr int ifd1Value(int entry) { return kIfd1 + 2 + 12 * entry + 8; }
};

inline QByteArray jpegBytes(QSize size, QColor colour, int quality = 90)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

class TiffWriter {
public:
    explicit TiffWriter(bool bigEndian)
        : mBig(bigEndian)
    {
    }
    void u16(quint16 v)
    {
        if (mBig)
            mOut.append(char(v >> 8)).append(char(v & 0xFF));
        else
            mOut.append(char(v & 0xFF)).append(char(v >> 8));
    }
    void u32(quint32 v)
    {
        if (mBig) {
            u16(quint16(v >> 16));
            u16(quint16(v & 0xFFFF));
        } else {
            u16(quint16(v & 0xFFFF));
            u16(quint16(v >> 16));
        }
    }
    void entry(quint16 tag, quint16 type, quint32 value)
    {
        u16(tag);
        u16(type);
        u32(1);
        if (type == 3) {
            u16(quint16(value));
            u16(0);
        } else {
            u32(value);
        }
    }
    QByteArray& bytes() { return mOut; }

private:
    bool mBig;
    QByteArray mOut;
};

// The TIFF block (what follows "Exif\0\0") with the given JPEG as its thumbnail.
inline QByteArray tiffWithThumbnail(const QByteArray& thumbnail, bool bigEndian = false, int orientation = 1)
{
    TiffWriter w(bigEndian);
    w.bytes().append(bigEndian ? "MM" : "II");
    w.u16(42);
    w.u32(ExifLayout::kIfd0);
    w.u16(1); // IFD0: orientation
    w.entry(0x0112, 3, quint32(orientation));
    w.u32(ExifLayout::kIfd1);
    w.u16(ExifLayout::kIfd1Entries);
    w.entry(0x0103, 3, 6);
    w.entry(0x0201, 4, ExifLayout::kThumbData);
    w.entry(0x0202, 4, quint32(thumbnail.size()));
    w.u32(0);
    w.bytes().append(thumbnail);
    return w.bytes();
}

// A TIFF block whose IFD0 holds a resolution entry and the orientation, and nothing more.
inline QByteArray tiffWithOrientation(int orientation, bool bigEndian = false)
{
    TiffWriter w(bigEndian);
    w.bytes().append(bigEndian ? "MM" : "II");
    w.u16(42);
    w.u32(ExifLayout::kIfd0);
    w.u16(2);
    w.entry(0x0128, 3, 2); // resolution unit, inches: an entry before the one looked for
    w.entry(0x0112, 3, quint32(orientation));
    w.u32(0);
    return w.bytes();
}

// A JPEG with an APP1 segment holding the given TIFF block right after its start marker.
inline QByteArray jpegWithExif(const QByteArray& jpeg, const QByteArray& tiff)
{
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray segment;
    segment.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF));
    segment.append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace duofolio::test
