// SPDX-License-Identifier: MIT
// The header readers of JPEG, PNG, GIF, BMP, ICO, TIFF and WebP.
#include "display/ByteWindow.h"
#include "display/ExifOrientation.h"

#include <climits>

namespace duofolio::HeaderSize::Formats {

namespace {

// A size as stated, when both sides are real.
std::optional<QSize> sized(qint64 width, qint64 height, int orientation = 1)
{
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return std::nullopt;
    return ExifOrientation::uprightSize(QSize(int(width), int(height)), orientation);
}

bool isStartOfFrame(quint8 marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

constexpr int kMaxSegments = 4096;

} // namespace

std::optional<QSize> jpeg(ByteWindow& bytes)
{
    int orientation = 1;
    bool exifSeen = false; // the first EXIF block is the one that counts
    qint64 at = 2;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        const auto marker = bytes.get(at, 2);
        if (!marker || quint8((*marker)[0]) != 0xFF)
            return std::nullopt;
        const quint8 kind = quint8((*marker)[1]);
        if (kind == 0xFF) {
            ++at; // a fill byte
            continue;
        }
        if (kind == 0x01 || (kind >= 0xD0 && kind <= 0xD7)) {
            at += 2; // markers without a length
            continue;
        }
        if (kind == 0xD8 || kind == 0xD9 || kind == 0xDA)
            return std::nullopt; // the picture data (or the end) before any frame header
        const auto length = bytes.be16(at + 2);
        if (!length || *length < 2)
            return std::nullopt;
        if (isStartOfFrame(kind)) {
            const auto frame = bytes.get(at + 4, 5);
            if (!frame)
                return std::nullopt;
            ByteCursor cursor(*frame, 1); // after the sample precision
            const quint32 height = cursor.be16();
            const quint32 width = cursor.be16();
            return sized(width, height, orientation); // a height of 0 (set by a DNL marker) is unknown
        }
        if (kind == 0xE1 && !exifSeen) {
            const auto body = bytes.get(at + 4, *length - 2);
            if (body && body->size() >= 6 && body->first(6) == QByteArrayView("Exif\0\0", 6)) {
                orientation = ExifOrientation::fromTiff(body->sliced(6));
                exifSeen = true;
            }
        }
        at += 2 + *length;
    }
    return std::nullopt;
}

std::optional<QSize> png(ByteWindow& bytes)
{
    const auto header = bytes.get(8, 16);
    if (!header || header->sliced(4, 4) != QByteArrayView("IHDR"))
        return std::nullopt;
    ByteCursor cursor(*header, 8);
    const quint32 width = cursor.be32();
    const quint32 height = cursor.be32();
    return sized(width, height);
}

std::optional<QSize> gif(ByteWindow& bytes)
{
    const auto width = bytes.le16(6), height = bytes.le16(8);
    if (!width || !height)
        return std::nullopt;
    return sized(*width, *height);
}

std::optional<QSize> bmp(ByteWindow& bytes)
{
    const auto infoSize = bytes.le32(14);
    if (!infoSize)
        return std::nullopt;
    if (*infoSize == 12) { // the OS/2 1.x header: 16-bit sides
        const auto width = bytes.le16(18), height = bytes.le16(20);
        return width && height ? sized(*width, *height) : std::nullopt;
    }
    if (*infoSize < 16 || *infoSize > 1024)
        return std::nullopt;
    const auto width = bytes.le32(18), height = bytes.le32(22);
    if (!width || !height)
        return std::nullopt;
    // A negative height is a picture stored top row first.
    const qint64 rows = qint32(*height);
    return sized(qint32(*width), rows < 0 ? -rows : rows);
}

std::optional<QSize> ico(ByteWindow& bytes)
{
    const auto header = bytes.get(0, 8);
    if (!header)
        return std::nullopt;
    ByteCursor cursor(*header);
    if (cursor.le16() != 0 || cursor.le16() != 1 || cursor.le16() == 0)
        return std::nullopt;
    // The first icon's entry; 0 stands for 256.
    const quint32 width = quint8((*header)[6]), height = quint8((*header)[7]);
    return sized(width ? width : 256, height ? height : 256);
}

std::optional<QSize> tiff(ByteWindow& bytes)
{
    const auto header = bytes.get(0, 8);
    if (!header)
        return std::nullopt;
    const bool bigEndian = header->first(2) == QByteArrayView("MM");
    ByteCursor cursor(*header, 4);
    const quint32 directory = bigEndian ? cursor.be32() : cursor.le32();
    const auto count = bigEndian ? bytes.be16(directory) : bytes.le16(directory);
    if (!count)
        return std::nullopt;
    const auto entries = bytes.get(qint64(directory) + 2, qint64(*count) * 12);
    if (!entries)
        return std::nullopt;
    qint64 width = 0, height = 0;
    int orientation = 1;
    for (quint32 i = 0; i < *count; ++i) {
        ByteCursor entry(*entries, qsizetype(i) * 12);
        const quint32 tag = bigEndian ? entry.be16() : entry.le16();
        const quint32 type = bigEndian ? entry.be16() : entry.le16();
        entry.skip(4); // the count
        // A SHORT value stands first in the value's four bytes, a LONG fills them.
        const quint32 value = type == 3 ? (bigEndian ? entry.be16() : entry.le16())
            : type == 4                 ? (bigEndian ? entry.be32() : entry.le32())
                                        : 0;
        if (tag == 256)
            width = value;
        else if (tag == 257)
            height = value;
        else if (tag == 274)
            orientation = value >= 1 && value <= 8 ? int(value) : 1;
    }
    return sized(width, height, orientation);
}

namespace {

// The orientation in a WebP file's EXIF chunk: the chunks after the first are walked. Nothing
// when the chunk is not found (a file cut before it).
std::optional<int> webpOrientation(ByteWindow& bytes, qint64 riffEnd)
{
    qint64 at = 12;
    for (int chunk = 0; chunk < 64 && at + 8 <= riffEnd; ++chunk) {
        const auto head = bytes.get(at, 8);
        if (!head)
            return std::nullopt;
        const quint32 size = ByteCursor(*head, 4).le32();
        if (head->first(4) == QByteArrayView("EXIF")) {
            auto body = bytes.get(at + 8, std::min<qint64>(size, kMaxRead));
            if (!body)
                return std::nullopt;
            // Some writers keep the "Exif\0\0" a JPEG's block starts with.
            if (body->size() >= 6 && body->first(6) == QByteArrayView("Exif\0\0", 6))
                body = body->sliced(6);
            return ExifOrientation::fromTiff(*body);
        }
        at += 8 + qint64(size) + (size & 1);
    }
    return std::nullopt;
}

} // namespace

std::optional<QSize> webp(ByteWindow& bytes)
{
    const auto riff = bytes.get(0, 20);
    if (!riff)
        return std::nullopt;
    const QByteArrayView chunk = riff->sliced(12, 4);
    const auto data = bytes.get(20, chunk == QByteArrayView("VP8L") ? 5 : 10);
    if (!data)
        return std::nullopt;
    ByteCursor cursor(*data);
    if (chunk == QByteArrayView("VP8 ")) {
        if (data->sliced(3, 3) != QByteArrayView("\x9D\x01\x2A", 3))
            return std::nullopt;
        cursor.skip(6);
        const quint32 width = cursor.le16() & 0x3FFF;
        const quint32 height = cursor.le16() & 0x3FFF;
        return sized(width, height);
    }
    if (chunk == QByteArrayView("VP8L")) {
        if (quint8((*data)[0]) != 0x2F)
            return std::nullopt;
        cursor.skip(1);
        const quint32 bits = cursor.le32();
        return sized((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (chunk != QByteArrayView("VP8X"))
        return std::nullopt;
    const QByteArrayView header = *data;
    const auto canvas = [header](int at) {
        return qint64(quint8(header[at]) | quint8(header[at + 1]) << 8 | quint8(header[at + 2]) << 16) + 1;
    };
    const qint64 width = canvas(4), height = canvas(7);
    constexpr quint8 kExifFlag = 0x08;
    const bool exif = quint8(header[0]) & kExifFlag;
    const qint64 riffEnd = qint64(ByteCursor(*riff, 4).le32()) + 8;
    const std::optional<int> orientation = exif ? webpOrientation(bytes, riffEnd) : 1;
    return orientation ? sized(width, height, *orientation) : std::nullopt;
}

} // namespace duofolio::HeaderSize::Formats
