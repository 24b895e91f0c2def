// SPDX-License-Identifier: MIT
#pragma once

#include "display/HeaderSize.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <vector>

namespace duofolio {

// Bytes of a file at any offset for the header readers, either all in memory or read a window
// at a time through a HeaderSize::Reader within its bounds (a first small read, then a few
// larger ones). A request that cannot be met whole (past the end, over the bounds) gives
// nothing. The views given stay valid as long as the window: every window read is kept (the
// bounds keep them few).
class ByteWindow {
public:
    explicit ByteWindow(QByteArrayView memory);
    explicit ByteWindow(const HeaderSize::Reader& read);

    std::optional<QByteArrayView> get(qint64 offset, qint64 length);
    // The bytes at offset, at most maxLength of them, as many as there are; nothing when there
    // are none.
    std::optional<QByteArrayView> upTo(qint64 offset, qint64 maxLength);
    std::optional<quint8> u8(qint64 offset);
    std::optional<quint32> be16(qint64 offset);
    std::optional<quint32> be32(qint64 offset);
    std::optional<quint32> le16(qint64 offset);
    std::optional<quint32> le32(qint64 offset);

private:
    bool fetch(qint64 offset, qint64 length);

    const HeaderSize::Reader* mRead = nullptr;
    QByteArrayView mMemory; // what is at hand: the memory, or the last window read
    std::vector<QByteArray> mWindows; // every window read, the last one at hand
    qint64 mWindowAt = 0;
    int mReads = 0;
};

// Reads numbers from a view within its bounds; a read past the end leaves ok false and gives 0.
class ByteCursor {
public:
    explicit ByteCursor(QByteArrayView bytes, qsizetype at = 0)
        : mBytes(bytes)
        , mAt(at)
    {
    }
    bool ok() const { return mOk; }
    qsizetype at() const { return mAt; }
    bool has(qsizetype length) const
    {
        return mOk && length >= 0 && mAt >= 0 && mAt <= mBytes.size() - length;
    }
    quint32 u8() { return take(1, false); }
    quint32 be16() { return take(2, true); }
    quint32 be32() { return take(4, true); }
    quint32 le16() { return take(2, false); }
    quint32 le32() { return take(4, false); }
    void skip(qsizetype length)
    {
        if (!has(length))
            mOk = false;
        else
            mAt += length;
    }

private:
    quint32 take(int length, bool bigEndian);

    QByteArrayView mBytes;
    qsizetype mAt = 0;
    bool mOk = true;
};

// The readers of each kind of file, for HeaderSize::of.
namespace HeaderSize::Formats {
std::optional<QSize> jpeg(ByteWindow& bytes);
std::optional<QSize> png(ByteWindow& bytes);
std::optional<QSize> gif(ByteWindow& bytes);
std::optional<QSize> bmp(ByteWindow& bytes);
std::optional<QSize> ico(ByteWindow& bytes);
std::optional<QSize> tiff(ByteWindow& bytes);
std::optional<QSize> webp(ByteWindow& bytes);
// AVIF and HEIF: clap is applied for HEIF only (`cropped`).
std::optional<QSize> isoImage(ByteWindow& bytes, bool cropped);
std::optional<QSize> jpegXl(ByteWindow& bytes);
// A whole HEIF file in memory: the chroma format (0 monochrome, 1 4:2:0, 2 4:2:2, 3 4:4:4) its
// HEVC configuration boxes all give; nothing when there is none, they differ, or one is odd.
std::optional<int> hevcChromaFormat(QByteArrayView file);
} // namespace HeaderSize::Formats

} // namespace duofolio
