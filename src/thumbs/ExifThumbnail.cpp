// SPDX-License-Identifier: MIT
#include "thumbs/ExifThumbnail.h"

#include <QIODevice>
#include <algorithm>
#include <cstdint>

namespace duofolio {
namespace {

constexpr char kExifHeader[] = { 'E', 'x', 'i', 'f', 0, 0 };
constexpr int kExifHeaderSize = 6;
constexpr int kIfdEntrySize = 12;
constexpr quint16 kTagCompression = 0x0103;
constexpr quint16 kTagThumbOffset = 0x0201;
constexpr quint16 kTagThumbLength = 0x0202;
constexpr quint16 kTypeShort = 3;
constexpr quint16 kTypeLong = 4;
constexpr quint16 kCompressionNone = 1;

// Reads integers from the TIFF bytes in the block's own byte order; every read is checked.
class TiffView {
public:
    explicit TiffView(const QByteArray& data)
        : mData(reinterpret_cast<const unsigned char*>(data.constData()))
        , mSize(quint64(data.size()))
    {
    }
    quint64 size() const { return mSize; }
    bool has(quint64 offset, quint64 length) const { return offset <= mSize && length <= mSize - offset; }
    bool readOrder()
    {
        if (!has(0, 8))
            return false;
        if (mData[0] == 'I' && mData[1] == 'I')
            mLittle = true;
        else if (mData[0] == 'M' && mData[1] == 'M')
            mLittle = false;
        else
            return false;
        return u16(2) == 42;
    }
    // Callers check has() first.
    quint16 u16(quint64 at) const
    {
        return mLittle ? quint16(mData[at] | mData[at + 1] << 8) : quint16(mData[at] << 8 | mData[at + 1]);
    }
    quint32 u32(quint64 at) const
    {
        const quint32 a = mData[at], b = mData[at + 1], c = mData[at + 2], d = mData[at + 3];
        return mLittle ? (a | b << 8 | c << 16 | d << 24) : (a << 24 | b << 16 | c << 8 | d);
    }
    const unsigned char* at(quint64 offset) const { return mData + offset; }

private:
    const unsigned char* mData;
    quint64 mSize;
    bool mLittle = true;
};

// An image directory's entry count is checked to fit; returns the count, or -1.
int directoryEntries(const TiffView& tiff, quint64 offset)
{
    if (offset < 8 || !tiff.has(offset, 2))
        return -1;
    const int count = tiff.u16(offset);
    if (!tiff.has(offset + 2, quint64(count) * kIfdEntrySize + 4))
        return -1;
    return count;
}

// The value of a SHORT or LONG entry with a single value, or -1.
qint64 singleValue(const TiffView& tiff, quint64 entry)
{
    const quint16 type = tiff.u16(entry + 2);
    if (tiff.u32(entry + 4) != 1)
        return -1;
    if (type == kTypeShort)
        return tiff.u16(entry + 8);
    if (type == kTypeLong)
        return tiff.u32(entry + 8);
    return -1;
}

bool readFully(QIODevice& device, char* buffer, qint64 length)
{
    qint64 done = 0;
    while (done < length) {
        const qint64 n = device.read(buffer + done, length - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QByteArray exifThumbnailFromTiff(const QByteArray& data)
{
    TiffView tiff(data);
    if (!tiff.readOrder())
        return {};
    const quint64 ifd0 = tiff.u32(4);
    const int count0 = directoryEntries(tiff, ifd0);
    if (count0 < 0)
        return {};
    const quint64 ifd1 = tiff.u32(ifd0 + 2 + quint64(count0) * kIfdEntrySize);
    if (ifd1 == 0 || ifd1 == ifd0)
        return {};
    const int count1 = directoryEntries(tiff, ifd1);
    if (count1 < 0)
        return {};

    qint64 offset = -1, length = -1, compression = -1;
    for (int i = 0; i < count1; ++i) {
        const quint64 entry = ifd1 + 2 + quint64(i) * kIfdEntrySize;
        switch (tiff.u16(entry)) {
        case kTagThumbOffset:
            offset = singleValue(tiff, entry);
            break;
        case kTagThumbLength:
            length = singleValue(tiff, entry);
            break;
        case kTagCompression:
            compression = singleValue(tiff, entry);
            break;
        default:
            break;
        }
    }
    if (compression == kCompressionNone || offset < 0 || length < 4
        || !tiff.has(quint64(offset), quint64(length)))
        return {};
    const unsigned char* jpeg = tiff.at(quint64(offset));
    if (jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return {};
    return QByteArray(reinterpret_cast<const char*>(jpeg), qsizetype(length));
}

QByteArray exifThumbnail(QIODevice& device)
{
    unsigned char soi[2];
    if (!readFully(device, reinterpret_cast<char*>(soi), 2) || soi[0] != 0xFF || soi[1] != 0xD8)
        return {};
    for (;;) {
        unsigned char marker[2];
        if (!readFully(device, reinterpret_cast<char*>(marker), 2) || marker[0] != 0xFF)
            return {};
        // Fill bytes: any number of 0xFF before the marker code.
        while (marker[1] == 0xFF) {
            if (!readFully(device, reinterpret_cast<char*>(marker + 1), 1))
                return {};
        }
        const unsigned char code = marker[1];
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue; // markers without a length
        if (code == 0xDA || code == 0xD9)
            return {}; // picture data or the end: no EXIF block in the headers
        unsigned char lengthBytes[2];
        if (!readFully(device, reinterpret_cast<char*>(lengthBytes), 2))
            return {};
        const int length = lengthBytes[0] << 8 | lengthBytes[1];
        if (length < 2)
            return {};
        const qint64 payload = length - 2;
        if (code == 0xE1 && payload > kExifHeaderSize) {
            QByteArray segment(payload, Qt::Uninitialized);
            if (!readFully(device, segment.data(), payload))
                return {};
            if (segment.startsWith(QByteArray::fromRawData(kExifHeader, kExifHeaderSize))) {
                const QByteArray found = exifThumbnailFromTiff(segment.mid(kExifHeaderSize));
                if (!found.isEmpty())
                    return found;
            }
            continue;
        }
        if (!device.seek(device.pos() + payload))
            return {};
    }
}

bool jpegReachesItsEnd(QByteArrayView jpeg)
{
    const auto* data = reinterpret_cast<const uchar*>(jpeg.data());
    const qint64 size = jpeg.size();
    qint64 pos = 2;
    while (pos + 4 <= size && data[pos] == 0xFF) {
        const uchar marker = data[pos + 1];
        if (marker == 0xFF) { // fill byte
            pos += 1;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // markers without a length
            pos += 2;
            continue;
        }
        if (marker == 0xD9)
            return true;
        const qint64 next = pos + 2 + ((qint64(data[pos + 2]) << 8) | data[pos + 3]);
        if (marker == 0xDA) {
            const qint64 from = std::min(next, size);
            return jpeg.sliced(from).contains(QByteArrayView("\xFF\xD9", 2));
        }
        pos = next;
    }
    return false;
}

} // namespace duofolio
