// SPDX-License-Identifier: MIT
#include "unpack/Rar5Headers.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace duofolio::unpack {

namespace {

constexpr uint64_t kHeadFile = 2;
constexpr uint64_t kHeadEnd = 5;
constexpr uint64_t kHasExtra = 0x0001;
constexpr uint64_t kHasData = 0x0002;
constexpr uint64_t kFileHasTime = 0x0002;
constexpr uint64_t kFileHasCrc = 0x0004;
constexpr uint64_t kExtraCrypt = 0x01;
constexpr uint64_t kExtraRedirection = 0x05;
// A header larger than this is none RAR writes (names are at most a few KiB).
constexpr uint64_t kMaxHeader = uint64_t(2) << 20;

struct Cursor {
    const unsigned char* data;
    size_t size;
    size_t at = 0;

    bool vint(uint64_t& value)
    {
        value = 0;
        for (int shift = 0; shift < 70 && at < size; shift += 7) {
            const unsigned char byte = data[at++];
            value |= uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }
    bool skip(uint64_t n)
    {
        if (n > size - at)
            return false;
        at += size_t(n);
        return true;
    }
    bool bytes(uint64_t n, std::string& out)
    {
        if (n > size - at)
            return false;
        out.assign(reinterpret_cast<const char*>(data + at), size_t(n));
        at += size_t(n);
        return true;
    }
};

bool readAt(int fd, int64_t at, unsigned char* out, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, off_t(at + int64_t(done)));
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void readExtra(Cursor extra, Rar5FileHeader& file)
{
    while (extra.at < extra.size) {
        uint64_t size = 0, type = 0;
        if (!extra.vint(size) || size > extra.size - extra.at)
            return;
        Cursor record { extra.data + extra.at, size_t(size) };
        extra.at += size_t(size);
        if (!record.vint(type))
            return;
        if (type == kExtraCrypt) {
            file.encrypted = true;
        } else if (type == kExtraRedirection) {
            uint64_t kind = 0, flags = 0, length = 0;
            if (record.vint(kind) && record.vint(flags) && record.vint(length) && record.bytes(length, file.target))
                file.redirection = kind;
        }
    }
}

} // namespace

std::vector<Rar5FileHeader> readRar5FileHeaders(int fd, int64_t archiveStart, size_t maxHeaders)
{
    std::vector<Rar5FileHeader> files;
    int64_t at = archiveStart + 8; // past the signature
    std::vector<unsigned char> header;
    while (files.size() < maxHeaders) {
        unsigned char head[4 + 3];
        if (!readAt(fd, at, head, sizeof head))
            break;
        Cursor sizeField { head + 4, 3 };
        uint64_t size = 0;
        if (!sizeField.vint(size) || size == 0 || size > kMaxHeader)
            break;
        header.resize(size_t(size));
        if (!readAt(fd, at + 4 + int64_t(sizeField.at), header.data(), header.size()))
            break;
        Cursor c { header.data(), header.size() };
        uint64_t type = 0, flags = 0, extraSize = 0, dataSize = 0;
        if (!c.vint(type) || !c.vint(flags))
            break;
        if ((flags & kHasExtra) && (!c.vint(extraSize) || extraSize > size))
            break;
        if ((flags & kHasData) && !c.vint(dataSize))
            break;
        if (type == kHeadEnd)
            break;
        if (type == kHeadFile) {
            Rar5FileHeader file;
            uint64_t fileFlags = 0, unpacked = 0, attributes = 0, compression = 0, host = 0, length = 0;
            if (!c.vint(fileFlags) || !c.vint(unpacked) || !c.vint(attributes)
                || ((fileFlags & kFileHasTime) && !c.skip(4)) || ((fileFlags & kFileHasCrc) && !c.skip(4))
                || !c.vint(compression) || !c.vint(host) || !c.vint(length) || !c.bytes(length, file.name))
                break;
            if (extraSize > 0 && extraSize <= header.size())
                readExtra(Cursor { header.data() + header.size() - size_t(extraSize), size_t(extraSize) }, file);
            files.push_back(std::move(file));
        }
        const int64_t next = at + 4 + int64_t(sizeField.at) + int64_t(size);
        if (dataSize > uint64_t(INT64_MAX - next))
            break;
        at = next + int64_t(dataSize);
    }
    return files;
}

namespace {

bool rar4HeadersSound(int fd, int64_t at, int64_t end)
{
    at += 7; // past the marker block
    std::vector<unsigned char> header;
    while (at + 7 <= end) {
        unsigned char base[11];
        if (!readAt(fd, at, base, 7))
            return false;
        const unsigned kind = base[2];
        const unsigned flags = base[3] | (unsigned(base[4]) << 8);
        const unsigned size = base[5] | (unsigned(base[6]) << 8);
        if (size < 7 || at + size > end)
            return false;
        header.resize(size);
        if (!readAt(fd, at, header.data(), size))
            return false;
        const unsigned stored = header[0] | (unsigned(header[1]) << 8);
        if ((crc32(0, header.data() + 2, uInt(size - 2)) & 0xffff) != stored)
            return false;
        uint64_t data = 0;
        if (flags & 0x8000) {
            if (size < 11)
                return false;
            data = header[7] | (uint64_t(header[8]) << 8) | (uint64_t(header[9]) << 16) | (uint64_t(header[10]) << 24);
            if (kind == 0x74 && (flags & 0x0100) && size >= 36)
                data |= uint64_t(header[32] | (header[33] << 8) | (header[34] << 16) | (uint64_t(header[35]) << 24)) << 32;
        }
        if (kind == 0x7b) // the end of the archive
            return true;
        at += int64_t(size) + int64_t(data);
    }
    return false;
}

bool rar5HeadersSound(int fd, int64_t at, int64_t end)
{
    at += 8;
    std::vector<unsigned char> header;
    while (at + 7 <= end) {
        unsigned char head[4 + 3];
        if (!readAt(fd, at, head, sizeof head))
            return false;
        Cursor sizeField { head + 4, 3 };
        uint64_t size = 0;
        if (!sizeField.vint(size) || size == 0 || size > kMaxHeader)
            return false;
        const size_t counted = sizeField.at + size_t(size);
        header.resize(counted);
        if (!readAt(fd, at + 4, header.data(), counted))
            return false;
        const uint32_t stored = head[0] | (uint32_t(head[1]) << 8) | (uint32_t(head[2]) << 16) | (uint32_t(head[3]) << 24);
        if (uint32_t(crc32(0, header.data(), uInt(counted))) != stored)
            return false;
        Cursor c { header.data() + sizeField.at, size_t(size) };
        uint64_t type = 0, flags = 0, extra = 0, data = 0;
        if (!c.vint(type) || !c.vint(flags) || ((flags & kHasExtra) && !c.vint(extra)) || ((flags & kHasData) && !c.vint(data)))
            return false;
        if (type == kHeadEnd)
            return true;
        const int64_t next = at + 4 + int64_t(counted);
        if (data > uint64_t(end - next))
            return false;
        at = next + int64_t(data);
    }
    return false;
}

} // namespace

bool rarHeadersSound(int fd, int64_t archiveStart, bool rar5)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    return rar5 ? rar5HeadersSound(fd, archiveStart, int64_t(st.st_size)) : rar4HeadersSound(fd, archiveStart, int64_t(st.st_size));
}

} // namespace duofolio::unpack
