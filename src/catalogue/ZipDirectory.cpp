// SPDX-License-Identifier: MIT
#include "catalogue/ZipDirectory.h"

#include "base/Error.h"
#include "catalogue/ZipNameDecoder.h"
#include "catalogue/ZipReader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <algorithm>
#include <cstring>

namespace duofolio {

namespace {

// The records the directory is read from: the signature, the fixed size, and where each field
// the reader uses stands from the record's start (all fields little-endian).
struct EndRecord {
    static constexpr uint32_t kSignature = 0x06054b50;
    static constexpr size_t kSize = 22; // then the comment
    static constexpr size_t kDisk = 4, kDirectoryDisk = 6, kDiskEntries = 8, kTotalEntries = 10;
    static constexpr size_t kDirectorySize = 12, kDirectoryOffset = 16, kCommentLength = 20;
    static constexpr size_t kMaxComment = 0xffff;
};
struct Zip64Locator {
    static constexpr uint32_t kSignature = 0x07064b50;
    static constexpr size_t kSize = 20;
    static constexpr size_t kRecordOffset = 8; // where the Zip64 end record stands
};
struct Zip64EndRecord {
    static constexpr uint32_t kSignature = 0x06064b50;
    static constexpr size_t kSize = 56; // the fixed fields; data of the writer's may follow
    static constexpr size_t kRecordSize = 4; // the record's length from kSizeCountedFrom on
    static constexpr size_t kSizeCountedFrom = 12;
    static constexpr size_t kTotalEntries = 32, kDirectorySize = 40, kDirectoryOffset = 48;
    // How much writer's data is looked through for a record whose place is not where the
    // locator says: far more than any writer puts there.
    static constexpr size_t kMaxExtra = 64 * 1024;
};
struct CentralHeader {
    static constexpr uint32_t kSignature = 0x02014b50;
    static constexpr size_t kSize = 46; // then the name, the extra field and the comment
    static constexpr size_t kMadeBy = 4, kExternalAttributes = 38;
    static constexpr size_t kFlags = 8, kMethod = 10, kCrc = 16, kCompressedSize = 20, kUncompressedSize = 24;
    static constexpr size_t kNameLength = 28, kExtraLength = 30, kCommentLength = 32;
    static constexpr size_t kLocalHeaderOffset = 42;
};
struct LocalHeader {
    static constexpr size_t kSize = 30; // then the name and the extra field
};
// A block of an extra field: an id, the length of its data, the data.
struct ExtraBlock {
    static constexpr size_t kSize = 4; // then the data
    static constexpr size_t kId = 0, kLength = 2;
    static constexpr uint16_t kZip64Id = 0x0001;
};
// A field that holds all ones has overflowed: its value stands in the Zip64 records.
constexpr uint16_t kOverflow16 = 0xffff;
constexpr uint32_t kOverflow32 = 0xffffffffu;
// The least and the most the directory is read by at once.
constexpr uint64_t kLeastWindow = 64 * 1024, kMostWindow = 64 * 1024 * 1024;

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t le32(const uint8_t* p)
{
    return uint32_t(le16(p)) | (uint32_t(le16(p + 2)) << 16);
}
uint64_t le64(const uint8_t* p)
{
    return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32);
}

Error brokenDirectory()
{
    return Error(QCoreApplication::translate("ZipReader", "セントラルディレクトリが壊れています"));
}

// The Zip64 extra field: the 64-bit values of the fields that hold all ones, in order.
void applyZip64Extra(ZipEntry& entry, const uint8_t* extra, size_t length)
{
    const uint8_t* x = extra;
    const uint8_t* xEnd = extra + length;
    while (xEnd - x >= ptrdiff_t(ExtraBlock::kSize)) {
        const uint16_t id = le16(x + ExtraBlock::kId), len = le16(x + ExtraBlock::kLength);
        if (size_t(xEnd - x) - ExtraBlock::kSize < len)
            break;
        if (id == ExtraBlock::kZip64Id) {
            const uint8_t* v = x + ExtraBlock::kSize;
            const uint8_t* vEnd = v + len;
            for (uint64_t* field : { &entry.size, &entry.compressedSize, &entry.localHeaderOffset }) {
                if (*field != kOverflow32)
                    continue;
                if (vEnd - v < 8)
                    throw Error(
                        QCoreApplication::translate("ZipReader", "Zip64 の拡張フィールドが壊れています: %1")
                            .arg(entry.name));
                *field = le64(v);
                v += 8;
            }
        }
        x += ExtraBlock::kSize + len;
    }
}

} // namespace

ZipDirectory::ZipDirectory(const ZipReader& reader)
    : mReader(reader)
{
    uint8_t end[EndRecord::kSize];
    const uint64_t endPos = findEndRecord(end);
    readEndRecord(end, endPos);
    const bool zip64 = readZip64Records(endPos, endRecordOverflowed(end));
    if (mOffset > mRecordsStart)
        throw brokenDirectory();
    if (!zip64)
        findStubShift(endPos);
    mWindowStart = mOffset;
}

// The end record is the last signature in the file's tail whose comment fits in the file. It
// lies in the last 64 KiB + 22 bytes, as its comment is at most 65,535 bytes.
uint64_t ZipDirectory::findEndRecord(uint8_t* record) const
{
    const uint64_t fileSize = mReader.fileSize();
    const size_t tail = size_t(std::min<uint64_t>(fileSize, EndRecord::kSize + EndRecord::kMaxComment));
    std::vector<uint8_t> buf(tail);
    const uint64_t tailStart = fileSize - tail;
    mReader.readAt(tailStart, buf.data(), tail);
    for (size_t i = tail >= EndRecord::kSize ? tail - EndRecord::kSize + 1 : 0; i-- > 0;) {
        if (le32(&buf[i]) == EndRecord::kSignature
            && i + EndRecord::kSize + le16(&buf[i + EndRecord::kCommentLength]) <= tail) {
            std::memcpy(record, &buf[i], EndRecord::kSize);
            return tailStart + i;
        }
    }
    throw Error(QCoreApplication::translate("ZipReader", "ZIP ファイルではありません"));
}

void ZipDirectory::readEndRecord(const uint8_t* record, uint64_t endPos)
{
    mTotal = le16(record + EndRecord::kTotalEntries);
    mSize = le32(record + EndRecord::kDirectorySize);
    mOffset = le32(record + EndRecord::kDirectoryOffset);
    mRecordsStart = endPos;
}

bool ZipDirectory::endRecordOverflowed(const uint8_t* record)
{
    return le16(record + EndRecord::kDisk) == kOverflow16
        || le16(record + EndRecord::kDirectoryDisk) == kOverflow16
        || le16(record + EndRecord::kDiskEntries) == kOverflow16
        || le16(record + EndRecord::kTotalEntries) == kOverflow16
        || le32(record + EndRecord::kDirectorySize) == kOverflow32
        || le32(record + EndRecord::kDirectoryOffset) == kOverflow32;
}

// The Zip64 end record is found through the locator just before the end record: where the
// locator says, or, with data in front of the archive, as the record that ends right at the
// locator, whose size field says where it starts (its fixed fields may be followed by data of
// the writer's, so its length varies); its distance from the stated place is then the shift of
// every offset. A writer may add Zip64 records to an end record whose fields did not overflow
// (zip does, reading from a pipe): they are used wherever they are found. Only when the end
// record's own fields overflowed is a locator without its record an error. Returns whether
// there were Zip64 records.
bool ZipDirectory::readZip64Records(uint64_t endPos, bool required)
{
    if (endPos < Zip64Locator::kSize)
        return false;
    const uint64_t locatorPos = endPos - Zip64Locator::kSize;
    uint8_t locator[Zip64Locator::kSize];
    mReader.readAt(locatorPos, locator, Zip64Locator::kSize);
    if (le32(locator) != Zip64Locator::kSignature)
        return false;
    const uint64_t stated = le64(locator + Zip64Locator::kRecordOffset);
    uint64_t recordPos = stated;
    if (!zip64RecordAt(stated, locatorPos)) {
        recordPos = zip64RecordBefore(locatorPos);
        if (recordPos == kNoRecord || recordPos <= stated) {
            if (required)
                throw Error(QCoreApplication::translate("ZipReader", "Zip64 の終端レコードが壊れています"));
            return false; // a plain archive whose last bytes only look like a locator
        }
        mShift = recordPos - stated;
    }
    uint8_t record[Zip64EndRecord::kSize];
    mReader.readAt(recordPos, record, Zip64EndRecord::kSize);
    mTotal = le64(record + Zip64EndRecord::kTotalEntries);
    mSize = le64(record + Zip64EndRecord::kDirectorySize);
    const uint64_t offset = le64(record + Zip64EndRecord::kDirectoryOffset);
    if (offset > UINT64_MAX - mShift)
        throw brokenDirectory();
    mOffset = offset + mShift;
    mRecordsStart = recordPos;
    return true;
}

// A Zip64 end record's signature at pos, with room for its fixed fields before the locator.
bool ZipDirectory::zip64RecordAt(uint64_t pos, uint64_t locatorPos) const
{
    if (pos > locatorPos || locatorPos - pos < Zip64EndRecord::kSize)
        return false;
    uint8_t signature[4];
    mReader.readAt(pos, signature, 4);
    return le32(signature) == Zip64EndRecord::kSignature;
}

// The Zip64 end record that ends right at the locator: the last signature within the writer's
// data allowance before it whose size field reaches the locator exactly. kNoRecord when none.
uint64_t ZipDirectory::zip64RecordBefore(uint64_t locatorPos) const
{
    const size_t span
        = size_t(std::min<uint64_t>(locatorPos, Zip64EndRecord::kSize + Zip64EndRecord::kMaxExtra));
    if (span < Zip64EndRecord::kSize)
        return kNoRecord;
    std::vector<uint8_t> buf(span);
    const uint64_t start = locatorPos - span;
    mReader.readAt(start, buf.data(), span);
    for (size_t i = span - Zip64EndRecord::kSize + 1; i-- > 0;) {
        if (le32(&buf[i]) != Zip64EndRecord::kSignature)
            continue;
        const uint64_t length = le64(&buf[i + Zip64EndRecord::kRecordSize]);
        if (length >= Zip64EndRecord::kSize - Zip64EndRecord::kSizeCountedFrom
            && length == span - i - Zip64EndRecord::kSizeCountedFrom)
            return start + i;
    }
    return kNoRecord;
}

// Data prepended to a plain archive (a self-extractor stub) shifts every offset: when no
// header stands where the end record says and one stands where the directory's stated size
// puts it, right before the end record, the directory is there and the distance is the shift.
void ZipDirectory::findStubShift(uint64_t endPos)
{
    if (mTotal == 0 || endPos < mSize || endPos - mSize == mOffset)
        return;
    uint8_t signature[4];
    mReader.readAt(mOffset, signature, 4);
    const uint64_t actual = endPos - mSize;
    if (le32(signature) == CentralHeader::kSignature || actual <= mOffset)
        return;
    mReader.readAt(actual, signature, 4);
    if (le32(signature) == CentralHeader::kSignature) {
        mShift = actual - mOffset;
        mOffset = actual;
    }
}

uint64_t ZipDirectory::capacityHint() const
{
    return std::min<uint64_t>(mTotal, (mRecordsStart - mOffset) / CentralHeader::kSize);
}

const uint8_t* ZipDirectory::view(uint64_t pos, size_t length)
{
    if (pos > mRecordsStart || length > mRecordsStart - pos)
        throw brokenDirectory();
    if (pos < mWindowStart || pos + length > mWindowStart + mWindow.size()) {
        const size_t least = size_t(std::clamp(mSize, kLeastWindow, kMostWindow));
        mWindow.resize(size_t(std::min<uint64_t>(mRecordsStart - pos, std::max(length, least))));
        mReader.readAt(pos, mWindow.data(), mWindow.size());
        mWindowStart = pos;
    }
    return &mWindow[size_t(pos - mWindowStart)];
}

ZipDirectory::Header ZipDirectory::header(uint64_t pos, ZipNameDecoder& decoder)
{
    const uint8_t* h = view(pos, CentralHeader::kSize);
    if (le32(h) != CentralHeader::kSignature)
        throw brokenDirectory();
    const size_t nameLength = le16(h + CentralHeader::kNameLength);
    const size_t extraLength = le16(h + CentralHeader::kExtraLength);
    Header header;
    header.length = CentralHeader::kSize + nameLength + extraLength + le16(h + CentralHeader::kCommentLength);
    h = view(pos, size_t(header.length));
    ZipEntry& entry = header.entry;
    entry.flags = le16(h + CentralHeader::kFlags);
    // A Unix writer keeps the file's mode in the high half of the external attributes.
    constexpr uint8_t kUnixHost = 3;
    constexpr uint32_t kTypeMask = 0170000, kSymbolicLink = 0120000;
    entry.symbolicLink = h[CentralHeader::kMadeBy + 1] == kUnixHost
        && ((le32(h + CentralHeader::kExternalAttributes) >> 16) & kTypeMask) == kSymbolicLink;
    entry.method = le16(h + CentralHeader::kMethod);
    entry.crc = le32(h + CentralHeader::kCrc);
    entry.compressedSize = le32(h + CentralHeader::kCompressedSize);
    entry.size = le32(h + CentralHeader::kUncompressedSize);
    entry.localHeaderOffset = le32(h + CentralHeader::kLocalHeaderOffset);
    const QByteArray raw(reinterpret_cast<const char*>(h + CentralHeader::kSize), qsizetype(nameLength));
    entry.name = decoder.decode(raw, entry.flags & ZipEntry::kUtf8Name);
    applyZip64Extra(entry, h + CentralHeader::kSize + nameLength, extraLength);
    if (entry.localHeaderOffset > UINT64_MAX - mShift - LocalHeader::kSize - nameLength)
        throw Error(QCoreApplication::translate("ZipReader", "ローカルヘッダの位置が壊れています: %1")
                        .arg(entry.name));
    entry.localHeaderOffset += mShift;
    header.localHeaderLeastEnd = entry.localHeaderOffset + LocalHeader::kSize + nameLength;
    return header;
}

} // namespace duofolio
