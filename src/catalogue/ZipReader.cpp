// SPDX-License-Identifier: MIT
#include "catalogue/ZipReader.h"

#include "base/Error.h"
#include "catalogue/ZipDirectory.h"
#include "catalogue/ZipEntryStream.h"
#include "catalogue/ZipNameDecoder.h"

#include <QCoreApplication>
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
        throw Error(QCoreApplication::translate("ZipReader", "ZIP ファイルを開けません: %1").arg(path));
    // Opened without waiting: a FIFO under an archive's name is refused at once, not waited on.
    mFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (mFd < 0)
        throw Error(QCoreApplication::translate("ZipReader", "ZIP ファイルを開けません: %1\r\n%2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st;
    if (fstat(mFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        throw Error(QCoreApplication::translate("ZipReader", "ZIP ファイルを開けません: %1").arg(path));
    }
    ::fcntl(mFd, F_SETFL, ::fcntl(mFd, F_GETFL) & ~O_NONBLOCK);
    mFileSize = uint64_t(st.st_size);
    try {
        readDirectory();
    } catch (const Error& e) {
        close();
        throw Error(QCoreApplication::translate("ZipReader", "ZIP ファイルを読み込めません: %1\r\n%2")
                        .arg(path, e.message()));
    }
}

void ZipReader::readAt(uint64_t offset, void* buffer, size_t length) const
{
    if (offset > mFileSize || length > mFileSize - offset)
        throw Error(QCoreApplication::translate("ZipReader", "ファイルが途中で切れています"));
    auto* p = static_cast<char*>(buffer);
    while (length > 0) {
        const ssize_t n = pread(mFd, p, length, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Error(n < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                              : QCoreApplication::translate("ZipReader", "ファイルが途中で切れています"));
        p += n;
        offset += uint64_t(n);
        length -= size_t(n);
    }
}

void ZipReader::readDirectory()
{
    ZipDirectory directory(*this);
    // The directory is read header by header, as many as the end records count, anywhere
    // before them.
    mEntries.reserve(size_t(directory.capacityHint()));
    std::vector<uint64_t> headerEnds; // the least end of each entry's local header
    headerEnds.reserve(mEntries.capacity());
    ZipNameDecoder decoder;
    uint64_t pos = directory.offset();
    for (uint64_t i = 0; i < directory.total(); ++i) {
        ZipDirectory::Header header = directory.header(pos, decoder);
        headerEnds.push_back(header.localHeaderLeastEnd);
        const QString key = asciiLower(header.entry.name);
        if (!mLookup.contains(key))
            mLookup.insert(key, int(mEntries.size()));
        mEntries.push_back(std::move(header.entry));
        pos += header.length;
        if (mEntries.size() >= size_t(INT32_MAX))
            throw Error(QCoreApplication::translate("ZipReader", "項目が多すぎます"));
    }
    checkLayout(directory.offset(), pos, headerEnds);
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
            throw Error(QCoreApplication::translate(
                "ZipReader", "項目のデータがセントラルディレクトリと重なっています: %1")
                            .arg(entry.name));
        entry.dataLimit = start < cdOffset ? cdOffset : mFileSize;
        if (k + 1 < order.size()) {
            const ZipEntry& next = mEntries[size_t(order[k + 1])];
            if (leastEnd > next.localHeaderOffset)
                throw Error(QCoreApplication::translate(
                    "ZipReader", "項目のデータが別の項目と重なっています: %1 と %2")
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
        throw Error(QCoreApplication::translate("ZipReader", "ZIP の中に項目がありません: %1").arg(name));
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
