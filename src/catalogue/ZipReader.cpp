// SPDX-License-Identifier: MIT
#include "catalogue/ZipReader.h"

#include "base/Error.h"
#include "catalogue/ZipEntryStream.h"
#include "catalogue/ZipNameDecoder.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace duofolio {

namespace {
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr size_t kEndSize = 22, kCentralSize = 46, kLocalSize = 30, kZip64EndSize = 56, kLocatorSize = 20;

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

QString asciiLower(const QString& name)
{
    QString key = name;
    for (QChar& c : key)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(char16_t(c.unicode() + ('a' - 'A')));
    return key;
}

// A sequential device over an entry stream; damage shows as a read error.
class EntryDevice : public QIODevice {
public:
    explicit EntryDevice(std::unique_ptr<ZipEntryStream> stream)
        : mStream(std::move(stream))
    {
        QIODevice::open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (mFailed)
            return -1;
        try {
            if (mPending.empty())
                mPending = mStream->next();
        } catch (const Error& e) {
            mFailed = true;
            setErrorString(e.message());
            return -1;
        }
        const size_t n = std::min<size_t>(size_t(maxSize), mPending.size());
        if (n == 0)
            return 0; // the end of the entry
        std::memcpy(data, mPending.data(), n);
        mPending = mPending.subspan(n);
        return qint64(n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<ZipEntryStream> mStream;
    std::span<const uint8_t> mPending;
    bool mFailed = false;
};
} // namespace

ZipReader::ZipReader() = default;

ZipReader::~ZipReader()
{
    close();
}

void ZipReader::close()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    mFileSize = 0;
    mEntries.clear();
    mLookup.clear();
}

void ZipReader::open(const QString& path)
{
    close();
    mPath = path;
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        throw Error(QStringLiteral("ZIP ファイルを開けません: %1").arg(path));
    mFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (mFd < 0)
        throw Error(QStringLiteral("ZIP ファイルを開けません: %1\r\n%2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st;
    if (fstat(mFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        throw Error(QStringLiteral("ZIP ファイルを開けません: %1").arg(path));
    }
    mFileSize = uint64_t(st.st_size);
    try {
        readDirectory();
    } catch (const Error& e) {
        close();
        throw Error(QStringLiteral("ZIP ファイルを読み込めません: %1\r\n%2").arg(path, e.message()));
    }
}

void ZipReader::readAt(uint64_t offset, void* buffer, size_t length) const
{
    if (offset > mFileSize || length > mFileSize - offset)
        throw Error(QStringLiteral("ファイルが途中で切れています"));
    auto* p = static_cast<char*>(buffer);
    while (length > 0) {
        const ssize_t n = pread(mFd, p, length, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Error(n < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                              : QStringLiteral("ファイルが途中で切れています"));
        p += n;
        offset += uint64_t(n);
        length -= size_t(n);
    }
}

void ZipReader::readDirectory()
{
    // The end record lies in the last 64 KiB + 22 bytes (its comment is at most 65,535 bytes).
    const size_t tail = size_t(std::min<uint64_t>(mFileSize, kEndSize + 0xffff));
    std::vector<uint8_t> buf(tail);
    const uint64_t tailStart = mFileSize - tail;
    readAt(tailStart, buf.data(), tail);
    size_t end = SIZE_MAX;
    for (size_t i = tail >= kEndSize ? tail - kEndSize + 1 : 0; i-- > 0;) {
        if (le32(&buf[i]) == kEndSignature && i + kEndSize + le16(&buf[i + 20]) <= tail) {
            end = i;
            break;
        }
    }
    if (end == SIZE_MAX)
        throw Error(QStringLiteral("ZIP ファイルではありません"));
    const uint8_t* e = &buf[end];
    const uint64_t endPos = tailStart + end;
    uint64_t total = le16(e + 10);
    uint64_t cdSize = le32(e + 12);
    uint64_t cdOffset = le32(e + 16);
    uint64_t recordsStart = endPos; // the directory ends before the end records
    uint64_t shift = 0; // the length of data in front of the archive, where offsets ignore it
    bool zip64 = false;

    // Zip64 records are looked for only where the end record says its own fields overflowed:
    // a plain archive's directory may well end in bytes that look like a locator.
    const bool saturated = le16(e + 4) == 0xffff || le16(e + 6) == 0xffff || le16(e + 8) == 0xffff
        || total == 0xffff || cdSize == 0xffffffffu || cdOffset == 0xffffffffu;
    if (saturated && endPos >= kLocatorSize) {
        const uint64_t locatorPos = endPos - kLocatorSize;
        uint8_t loc[kLocatorSize];
        readAt(locatorPos, loc, kLocatorSize);
        if (le32(loc) == kZip64LocatorSignature) {
            uint8_t z[kZip64EndSize];
            auto recordAt = [&](uint64_t pos) {
                if (pos > locatorPos || locatorPos - pos < kZip64EndSize)
                    return false;
                readAt(pos, z, kZip64EndSize);
                return le32(z) == kZip64EndSignature;
            };
            const uint64_t stated = le64(loc + 8);
            uint64_t recordPos = stated;
            if (!recordAt(stated)) {
                // With data in front of the archive the record stands just before the locator,
                // and its distance from the stated place is the shift of every offset.
                recordPos = locatorPos >= kZip64EndSize ? locatorPos - kZip64EndSize : 0;
                if (recordPos <= stated || !recordAt(recordPos))
                    throw Error(QStringLiteral("Zip64 の終端レコードが壊れています"));
                shift = recordPos - stated;
            }
            total = le64(z + 32);
            cdSize = le64(z + 40);
            cdOffset = le64(z + 48);
            if (cdOffset > UINT64_MAX - shift)
                throw Error(QStringLiteral("セントラルディレクトリが壊れています"));
            cdOffset += shift;
            recordsStart = recordPos;
            zip64 = true;
        }
    }
    if (cdOffset > recordsStart)
        throw Error(QStringLiteral("セントラルディレクトリが壊れています"));

    // Data prepended to a plain archive (a self-extractor stub) shifts every offset.
    if (!zip64 && total > 0 && endPos >= cdSize && endPos - cdSize != cdOffset) {
        uint8_t sig[4];
        readAt(cdOffset, sig, 4);
        const uint64_t actual = endPos - cdSize;
        if (le32(sig) != kCentralSignature && actual > cdOffset) {
            readAt(actual, sig, 4);
            if (le32(sig) == kCentralSignature) {
                shift = actual - cdOffset;
                cdOffset = actual;
            }
        }
    }
    readEntries(cdOffset, cdSize, recordsStart, total, shift);
}

void ZipReader::readEntries(
    uint64_t cdOffset, uint64_t cdSize, uint64_t limit, uint64_t total, uint64_t shift)
{
    // The directory is read entry by entry, as many as the end record counts, anywhere before
    // the end records: the size it states is only a hint for the reads, since some writers
    // state it too small.
    const size_t window = size_t(std::clamp<uint64_t>(cdSize, 64 * 1024, 64 * 1024 * 1024));
    std::vector<uint8_t> cd;
    uint64_t cdStart = cdOffset;
    auto view = [&](uint64_t pos, size_t length) -> const uint8_t* {
        if (pos > limit || length > limit - pos)
            throw Error(QStringLiteral("セントラルディレクトリが壊れています"));
        if (pos < cdStart || pos + length > cdStart + cd.size()) {
            cd.resize(size_t(std::min<uint64_t>(limit - pos, std::max(length, window))));
            readAt(pos, cd.data(), cd.size());
            cdStart = pos;
        }
        return &cd[size_t(pos - cdStart)];
    };

    mEntries.reserve(size_t(std::min<uint64_t>(total, (limit - cdOffset) / kCentralSize)));
    std::vector<uint64_t> headerEnds; // the least end of each entry's local header
    headerEnds.reserve(mEntries.capacity());
    ZipNameDecoder decoder;
    uint64_t pos = cdOffset;
    for (uint64_t i = 0; i < total; ++i) {
        const uint8_t* h = view(pos, kCentralSize);
        if (le32(h) != kCentralSignature)
            throw Error(QStringLiteral("セントラルディレクトリが壊れています"));
        const size_t nameLen = le16(h + 28), extraLen = le16(h + 30), commentLen = le16(h + 32);
        h = view(pos, kCentralSize + nameLen + extraLen + commentLen);
        ZipEntry entry;
        entry.flags = le16(h + 8);
        entry.method = le16(h + 10);
        entry.crc = le32(h + 16);
        entry.compressedSize = le32(h + 20);
        entry.size = le32(h + 24);
        entry.localHeaderOffset = le32(h + 42);
        const QByteArray raw(reinterpret_cast<const char*>(h + kCentralSize), qsizetype(nameLen));
        entry.name = decoder.decode(raw, entry.flags & ZipEntry::kUtf8Name);

        // Zip64 extra field: the 64-bit values of the fields that hold all ones, in order.
        const uint8_t* x = h + kCentralSize + nameLen;
        const uint8_t* xEnd = x + extraLen;
        while (xEnd - x >= 4) {
            const uint16_t id = le16(x), len = le16(x + 2);
            if (size_t(xEnd - x - 4) < len)
                break;
            if (id == 0x0001) {
                const uint8_t* v = x + 4;
                const uint8_t* vEnd = v + len;
                for (uint64_t* field : { &entry.size, &entry.compressedSize, &entry.localHeaderOffset }) {
                    if (*field != 0xffffffffu)
                        continue;
                    if (vEnd - v < 8)
                        throw Error(
                            QStringLiteral("Zip64 の拡張フィールドが壊れています: %1").arg(entry.name));
                    *field = le64(v);
                    v += 8;
                }
            }
            x += 4 + len;
        }
        if (entry.localHeaderOffset > UINT64_MAX - shift - kLocalSize - nameLen)
            throw Error(QStringLiteral("ローカルヘッダの位置が壊れています: %1").arg(entry.name));
        entry.localHeaderOffset += shift;
        headerEnds.push_back(entry.localHeaderOffset + kLocalSize + nameLen);
        const QString key = asciiLower(entry.name);
        if (!mLookup.contains(key))
            mLookup.insert(key, int(mEntries.size()));
        mEntries.push_back(std::move(entry));
        pos += kCentralSize + nameLen + extraLen + commentLen;
        if (mEntries.size() >= size_t(INT32_MAX))
            throw Error(QStringLiteral("項目が多すぎます"));
    }
    checkLayout(cdOffset, pos, headerEnds);
}

void ZipReader::checkLayout(uint64_t cdOffset, uint64_t cdEnd, const std::vector<uint64_t>& headerEnds)
{
    // Every entry's header and data must stand apart from every other entry's and from the
    // directory: entries that share their data are how a small archive unpacks to a huge one
    // (a zip bomb). The directory knows each span only at its least (a local header is at
    // least as long as its fixed part and the name); ZipEntryStream checks the exact span
    // against dataLimit when the entry is read.
    std::vector<int> order(mEntries.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        const uint64_t x = mEntries[size_t(a)].localHeaderOffset, y = mEntries[size_t(b)].localHeaderOffset;
        return x != y ? x < y : a < b;
    });
    for (size_t k = 0; k < order.size(); ++k) {
        ZipEntry& entry = mEntries[size_t(order[k])];
        const uint64_t start = entry.localHeaderOffset;
        const uint64_t headerEnd = headerEnds[size_t(order[k])];
        const uint64_t leastEnd
            = entry.compressedSize > UINT64_MAX - headerEnd ? UINT64_MAX : headerEnd + entry.compressedSize;
        if (start < cdEnd && leastEnd > cdOffset)
            throw Error(
                QStringLiteral("項目のデータがセントラルディレクトリと重なっています: %1").arg(entry.name));
        entry.dataLimit = start < cdOffset ? cdOffset : mFileSize;
        if (k + 1 < order.size()) {
            const ZipEntry& next = mEntries[size_t(order[k + 1])];
            if (leastEnd > next.localHeaderOffset)
                throw Error(QStringLiteral("項目のデータが別の項目と重なっています: %1 と %2")
                                .arg(entry.name, next.name));
            entry.dataLimit = std::min(entry.dataLimit, next.localHeaderOffset);
        }
    }
}

int ZipReader::indexOf(const QString& name) const
{
    return mLookup.value(asciiLower(name), -1);
}

int ZipReader::find(const QString& name) const
{
    const int index = indexOf(name);
    if (index < 0)
        throw Error(QStringLiteral("ZIP の中に項目がありません: %1").arg(name));
    return index;
}

QByteArray ZipReader::readAll(int index) const
{
    ZipEntryStream stream(*this, index);
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min<uint64_t>(stream.size(), 16u * 1024 * 1024)));
    for (auto chunk = stream.next(); !chunk.empty(); chunk = stream.next())
        bytes.append(reinterpret_cast<const char*>(chunk.data()), qsizetype(chunk.size()));
    return bytes;
}

std::unique_ptr<QIODevice> ZipReader::openStream(const QString& name) const
{
    return std::make_unique<EntryDevice>(std::make_unique<ZipEntryStream>(*this, find(name)));
}

} // namespace duofolio
