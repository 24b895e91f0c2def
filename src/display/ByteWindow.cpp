// SPDX-License-Identifier: MIT
#include "display/ByteWindow.h"

#include <algorithm>

namespace duofolio {

namespace {

// A window read past the first one: large enough that walking a file's segments or boxes
// mostly stays inside it.
constexpr qint64 kWindow = 128 * 1024;

} // namespace

ByteWindow::ByteWindow(QByteArrayView memory)
    : mMemory(memory)
{
}

ByteWindow::ByteWindow(const HeaderSize::Reader& read)
    : mRead(&read)
{
}

bool ByteWindow::fetch(qint64 offset, qint64 length)
{
    if (!mRead || mReads > HeaderSize::kMaxReads || length > HeaderSize::kMaxRead)
        return false;
    const qint64 size = mReads == 0 && offset == 0
        ? std::max(length, HeaderSize::kFirstRead)
        : std::min(std::max(length, kWindow), HeaderSize::kMaxRead);
    ++mReads;
    mWindows.push_back((*mRead)(offset, size));
    mWindowAt = offset;
    mMemory = mWindows.back();
    return mMemory.size() >= length;
}

std::optional<QByteArrayView> ByteWindow::get(qint64 offset, qint64 length)
{
    if (offset < 0 || length < 0 || length > HeaderSize::kMaxRead)
        return std::nullopt;
    const qint64 base = mRead ? mWindowAt : 0;
    const bool inside
        = offset >= base && offset - base <= mMemory.size() && length <= mMemory.size() - (offset - base);
    if (!inside && !fetch(offset, length))
        return std::nullopt;
    const qint64 at = offset - (mRead ? mWindowAt : 0);
    return mMemory.sliced(at, length);
}

std::optional<QByteArrayView> ByteWindow::upTo(qint64 offset, qint64 maxLength)
{
    if (offset < 0 || maxLength <= 0 || maxLength > HeaderSize::kMaxRead)
        return std::nullopt;
    const auto atHand = [&]() -> std::optional<QByteArrayView> {
        const qint64 at = offset - (mRead ? mWindowAt : 0);
        if (at < 0 || at >= mMemory.size())
            return std::nullopt;
        return mMemory.sliced(at, std::min<qint64>(maxLength, mMemory.size() - at));
    };
    std::optional<QByteArrayView> bytes = atHand();
    if (mRead && (!bytes || bytes->size() < maxLength)) {
        // The window at hand may end before the data does: read from offset.
        fetch(offset, maxLength);
        bytes = atHand();
    }
    return bytes;
}

std::optional<quint8> ByteWindow::u8(qint64 offset)
{
    const auto bytes = get(offset, 1);
    return bytes ? std::optional<quint8>(quint8((*bytes)[0])) : std::nullopt;
}

namespace {

template <int N> std::optional<quint32> number(std::optional<QByteArrayView> bytes, bool bigEndian)
{
    if (!bytes)
        return std::nullopt;
    ByteCursor cursor(*bytes);
    if constexpr (N == 2)
        return bigEndian ? cursor.be16() : cursor.le16();
    else
        return bigEndian ? cursor.be32() : cursor.le32();
}

} // namespace

std::optional<quint32> ByteWindow::be16(qint64 offset)
{
    return number<2>(get(offset, 2), true);
}

std::optional<quint32> ByteWindow::be32(qint64 offset)
{
    return number<4>(get(offset, 4), true);
}

std::optional<quint32> ByteWindow::le16(qint64 offset)
{
    return number<2>(get(offset, 2), false);
}

std::optional<quint32> ByteWindow::le32(qint64 offset)
{
    return number<4>(get(offset, 4), false);
}

quint32 ByteCursor::take(int length, bool bigEndian)
{
    if (!has(length)) {
        mOk = false;
        return 0;
    }
    quint32 value = 0;
    for (int i = 0; i < length; ++i) {
        const quint32 byte = quint8(mBytes[mAt + (bigEndian ? i : length - 1 - i)]);
        value = value << 8 | byte;
    }
    mAt += length;
    return value;
}

} // namespace duofolio
