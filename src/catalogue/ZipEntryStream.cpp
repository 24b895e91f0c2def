// SPDX-License-Identifier: MIT
#include "catalogue/ZipEntryStream.h"

#include "base/Error.h"
#include "catalogue/HelperReport.h"
#include "catalogue/Inflater.h"
#include "catalogue/UnpackProtocol.h"
#include "catalogue/ZipReader.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <zlib.h>

namespace duofolio {

namespace {
constexpr size_t kBufferSize = 256 * 1024;

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t le32(const uint8_t* p)
{
    return uint32_t(le16(p)) | (uint32_t(le16(p + 2)) << 16);
}
} // namespace

struct ZipEntryStream::Zlib {
    z_stream z {};
    bool ready = false;
    ~Zlib()
    {
        if (ready)
            inflateEnd(&z);
    }
};

namespace {
[[noreturn]] void failEntry(const ZipEntry& entry, const QString& reason)
{
    throw Error(QCoreApplication::translate("ZipReader", "ZIP の項目を展開できません: %1\r\n%2")
                    .arg(entry.name, reason));
}

// A cap refused in the words an unpacking pass uses for it.
[[noreturn]] void refuse(const ZipReader& reader, const ZipEntry& entry, unpack::Cause cause, uint64_t a, uint64_t b)
{
    HelperFailure failure;
    failure.cause = int(cause);
    failure.a = a;
    failure.b = b;
    failure.name = entry.name;
    throw Error(HelperReport::messageOf(failure, reader.path()));
}
} // namespace

uint64_t ZipEntryStream::dataOffset(const ZipReader& reader, int index)
{
    const ZipEntry& entry = reader.entry(index);
    if (entry.flags & (ZipEntry::kEncrypted | ZipEntry::kStrongEncryption) || entry.method == 99)
        failEntry(entry, QCoreApplication::translate("ZipReader", "暗号化されています"));
    if (entry.method != ZipEntry::kStored && entry.method != ZipEntry::kDeflate
        && entry.method != ZipEntry::kDeflate64)
        failEntry(entry,
            QCoreApplication::translate("ZipReader", "対応していない圧縮方式です (%1)").arg(entry.method));
    const uint64_t maxEntry = uint64_t(std::max<qint64>(reader.limits().maxEntryBytes, 0));
    if (entry.size > maxEntry)
        refuse(reader, entry, unpack::Cause::TooLarge, entry.size, maxEntry);

    uint8_t local[30];
    try {
        reader.readAt(entry.localHeaderOffset, local, sizeof local);
    } catch (const Error&) {
        failEntry(entry, QCoreApplication::translate("ZipReader", "ローカルヘッダがありません"));
    }
    if (le32(local) != 0x04034b50)
        failEntry(entry, QCoreApplication::translate("ZipReader", "ローカルヘッダが壊れています"));
    const uint64_t offset = entry.localHeaderOffset + 30 + le16(local + 26) + le16(local + 28);
    if (offset > reader.fileSize() || entry.compressedSize > reader.fileSize() - offset)
        failEntry(entry, QCoreApplication::translate("ZipReader", "データが途中で切れています"));
    if (offset > entry.dataLimit || entry.compressedSize > entry.dataLimit - offset)
        failEntry(entry,
            QCoreApplication::translate(
                "ZipReader", "データが次の項目かセントラルディレクトリと重なっています"));
    return offset;
}

ZipEntryStream::ZipEntryStream(const ZipReader& reader, int index)
    : mReader(reader)
    , mEntry(reader.entry(index))
    , mDataOffset(dataOffset(reader, index))
{
    if (mEntry.method == ZipEntry::kDeflate) {
        mZlib = std::make_unique<Zlib>();
        if (inflateInit2(&mZlib->z, -MAX_WBITS) != Z_OK)
            fail(QCoreApplication::translate("ZipReader", "展開の準備ができません"));
        mZlib->ready = true;
        mIn.resize(kBufferSize);
        mOut.resize(kBufferSize);
    } else if (mEntry.method == ZipEntry::kDeflate64) {
        mInflater = std::make_unique<Inflater>(Inflater::Format::Deflate64,
            [this](uint8_t* buffer, size_t capacity) { return readCompressed(buffer, capacity); });
    } else {
        mOut.resize(kBufferSize);
    }
}

ZipEntryStream::~ZipEntryStream() = default;

uint64_t ZipEntryStream::size() const
{
    return mEntry.size;
}

void ZipEntryStream::fail(const QString& reason) const
{
    failEntry(mEntry, reason);
}

size_t ZipEntryStream::readCompressed(uint8_t* buffer, size_t capacity)
{
    const size_t n = size_t(std::min<uint64_t>(capacity, mEntry.compressedSize - mCompressedRead));
    if (n) {
        mReader.readAt(mDataOffset + mCompressedRead, buffer, n);
        mCompressedRead += n;
    }
    return n;
}

std::span<const uint8_t> ZipEntryStream::produce()
{
    if (mInflater) {
        try {
            const std::span<const uint8_t> out = mInflater->next();
            mDecoderDone = out.empty();
            return out;
        } catch (const Error& e) {
            fail(e.message());
        }
    }
    if (!mZlib) {
        const size_t n = readCompressed(mOut.data(), mOut.size());
        mDecoderDone = n == 0;
        return { mOut.data(), n };
    }
    z_stream& z = mZlib->z;
    z.next_out = mOut.data();
    z.avail_out = uInt(mOut.size());
    while (z.avail_out > 0 && !mDecoderDone) {
        if (z.avail_in == 0) {
            const size_t n = readCompressed(mIn.data(), mIn.size());
            if (n == 0)
                fail(QCoreApplication::translate("ZipReader", "圧縮データが途中で切れています"));
            z.next_in = mIn.data();
            z.avail_in = uInt(n);
        }
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            mDecoderDone = true;
        else if (rc != Z_OK)
            fail(QCoreApplication::translate("ZipReader", "圧縮データが壊れています (%1)")
                     .arg(QString::fromLatin1(z.msg ? z.msg : "inflate error")));
    }
    return { mOut.data(), mOut.size() - z.avail_out };
}

uint64_t ZipEntryStream::compressedTaken() const
{
    // What the decoder has consumed: read ahead into its buffer is not yet taken.
    return mZlib ? mCompressedRead - mZlib->z.avail_in : mCompressedRead;
}

void ZipEntryStream::checkRatio() const
{
    // The whole stated size may come out, but not at a ratio no picture has: a lie about the
    // compressed size is caught here as a bomb is.
    const UnpackLimits& limits = mReader.limits();
    if (mProduced <= uint64_t(std::max<qint64>(limits.ratioFloorBytes, 0)))
        return;
    const uint64_t taken = std::max<uint64_t>(compressedTaken(), 1);
    if (mProduced / taken > uint64_t(std::max<qint64>(limits.maxRatio, 0)))
        refuse(mReader, mEntry, unpack::Cause::Ratio, mProduced, taken);
}

std::span<const uint8_t> ZipEntryStream::next()
{
    while (!mDecoderDone) {
        const std::span<const uint8_t> out = produce();
        if (out.empty())
            continue;
        mProduced += out.size();
        if (mProduced > mEntry.size)
            fail(QCoreApplication::translate("ZipReader", "サイズが一致しません"));
        checkRatio();
        mCrc = libdeflate_crc32(mCrc, out.data(), out.size());
        return out;
    }
    if (!mChecked) {
        mChecked = true;
        if (mProduced != mEntry.size)
            fail(QCoreApplication::translate("ZipReader", "サイズが一致しません"));
        if (mCrc != mEntry.crc)
            fail(QCoreApplication::translate("ZipReader", "CRC が一致しません"));
    }
    return {};
}

} // namespace duofolio
