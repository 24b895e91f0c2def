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
#include <sys/stat.h>
#include <unistd.h>

namespace duofolio {

namespace {
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr size_t kEndSize = 22, kCentralSize = 46, kZip64EndSize = 56, kLocatorSize = 20;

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
    bool zip64 = false;

    if (endPos >= kLocatorSize) {
        uint8_t loc[kLocatorSize];
        readAt(endPos - kLocatorSize, loc, kLocatorSize);
        if (le32(loc) == kZip64LocatorSignature) {
            uint8_t z[kZip64EndSize];
            readAt(le64(loc + 8), z, kZip64EndSize);
            if (le32(z) != kZip64EndSignature)
                throw Error(QStringLiteral("Zip64 の終端レコードが壊れています"));
            total = le64(z + 32);
            cdSize = le64(z + 40);
            cdOffset = le64(z + 48);
            zip64 = true;
        }
    }
    if (cdOffset > mFileSize || cdSize > mFileSize - cdOffset)
        throw Error(QStringLiteral("セントラルディレクトリが壊れています"));

    // Data prepended to the archive (a self-extractor stub) shifts every offset.
    uint64_t shift = 0;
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

    std::vector<uint8_t> cd(static_cast<size_t>(cdSize));
    readAt(cdOffset, cd.data(), cd.size());
    mEntries.reserve(size_t(std::min<uint64_t>(total, cdSize / kCentralSize)));
    ZipNameDecoder decoder;
    size_t p = 0;
    for (uint64_t i = 0; i < total; ++i) {
        if (cd.size() - p < kCentralSize || le32(&cd[p]) != kCentralSignature)
            throw Error(QStringLiteral("セントラルディレクトリが壊れています"));
        const uint8_t* h = &cd[p];
        const size_t nameLen = le16(h + 28), extraLen = le16(h + 30), commentLen = le16(h + 32);
        if (cd.size() - p - kCentralSize < nameLen + extraLen + commentLen)
            throw Error(QStringLiteral("セントラルディレクトリが壊れています"));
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
        entry.localHeaderOffset += shift;
        const QString key = asciiLower(entry.name);
        if (!mLookup.contains(key))
            mLookup.insert(key, int(mEntries.size()));
        mEntries.push_back(std::move(entry));
        p += kCentralSize + nameLen + extraLen + commentLen;
        if (mEntries.size() >= size_t(INT32_MAX))
            throw Error(QStringLiteral("項目が多すぎます"));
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
