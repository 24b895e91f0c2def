// SPDX-License-Identifier: MIT
#include "catalogue/ArchiveSignature.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace duofolio {

namespace {

using Kind = ArchiveSignature::Kind;

const unsigned char kRar4[] = { 'R', 'a', 'r', '!', 0x1a, 0x07, 0x00 };
const unsigned char kRar5[] = { 'R', 'a', 'r', '!', 0x1a, 0x07, 0x01, 0x00 };
const unsigned char kSevenZip[] = { '7', 'z', 0xbc, 0xaf, 0x27, 0x1c };
constexpr int64_t kSearchSpan = int64_t(16) << 20;
constexpr size_t kSearchBlock = size_t(1) << 20;
// The ZIP end record (22 bytes) with the longest comment it may carry.
constexpr int64_t kZipEndSpan = 22 + 0xffff;

size_t readAt(int fd, int64_t at, unsigned char* out, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, off_t(at + int64_t(done)));
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}

bool startsWith(const unsigned char* data, size_t size, const unsigned char* sig, size_t sigSize)
{
    return size >= sigSize && std::memcmp(data, sig, sigSize) == 0;
}

// A tar header block: its checksum (bytes summed with the checksum field as spaces) matches
// the octal number stored in that field.
bool isTarHeader(const unsigned char* block, size_t size)
{
    if (size < 512 || block[0] == 0)
        return false;
    unsigned long stored = 0;
    int digits = 0;
    for (int i = 148; i < 156; ++i) {
        const unsigned char c = block[i];
        if (c >= '0' && c <= '7') {
            stored = stored * 8 + (c - '0');
            ++digits;
        } else if (c != ' ' && c != 0) {
            return false;
        } else if (digits > 0) {
            break;
        }
    }
    if (digits == 0)
        return false;
    unsigned long sum = 0;
    for (int i = 0; i < 512; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : block[i];
    return sum == stored;
}

// A RAR 5 variable-length integer; false past the end or past 10 bytes.
bool vint(const unsigned char* data, size_t size, size_t& at, uint64_t& value)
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

void readRarFlags(int fd, ArchiveSignature& sig)
{
    unsigned char head[64];
    if (sig.kind == Kind::Rar4) {
        const size_t got = readAt(fd, sig.offset + 7, head, 7);
        if (got == 7 && head[2] == 0x73) {
            const unsigned flags = head[3] | (unsigned(head[4]) << 8);
            sig.multiVolume = flags & 0x0001;
            sig.solid = flags & 0x0008;
            sig.encryptedHeaders = flags & 0x0080;
        }
        return;
    }
    const size_t got = readAt(fd, sig.offset + 8, head, sizeof head);
    size_t at = 4; // past the header's CRC-32
    uint64_t size = 0, type = 0, headerFlags = 0, skip = 0, archiveFlags = 0;
    if (!vint(head, got, at, size) || !vint(head, got, at, type))
        return;
    if (type == 4) { // the archive encryption header comes first
        sig.encryptedHeaders = true;
        return;
    }
    if (type != 1 || !vint(head, got, at, headerFlags))
        return;
    if ((headerFlags & 0x0001) && !vint(head, got, at, skip))
        return;
    if ((headerFlags & 0x0002) && !vint(head, got, at, skip))
        return;
    if (!vint(head, got, at, archiveFlags))
        return;
    sig.multiVolume = archiveFlags & 0x0001;
    sig.solid = archiveFlags & 0x0004;
}

// The signature of a RAR or 7z archive at the start of `data`.
Kind kindAt(const unsigned char* data, size_t size)
{
    if (startsWith(data, size, kRar5, sizeof kRar5))
        return Kind::Rar5;
    if (startsWith(data, size, kRar4, sizeof kRar4))
        return Kind::Rar4;
    if (startsWith(data, size, kSevenZip, sizeof kSevenZip))
        return Kind::SevenZip;
    return Kind::None;
}

bool hasZipEnd(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size < 22)
        return false;
    const int64_t span = std::min<int64_t>(st.st_size, kZipEndSpan);
    std::vector<unsigned char> tail(size_t(span), 0);
    const size_t got = readAt(fd, st.st_size - span, tail.data(), tail.size());
    for (size_t i = got >= 22 ? got - 22 + 1 : 0; i-- > 0;) {
        if (tail[i] == 'P' && tail[i + 1] == 'K' && tail[i + 2] == 5 && tail[i + 3] == 6) {
            // The comment's length ends the record at the file's end.
            const size_t comment = tail[i + 20] | (size_t(tail[i + 21]) << 8);
            if (i + 22 + comment == got)
                return true;
        }
    }
    return false;
}

} // namespace

ArchiveSignature ArchiveSignature::atStart(int fd)
{
    ArchiveSignature sig;
    unsigned char head[512];
    const size_t got = readAt(fd, 0, head, sizeof head);
    if (got >= 4 && head[0] == 'P' && head[1] == 'K'
        && ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6) || (head[2] == 7 && head[3] == 8)))
        sig.kind = Kind::Zip;
    else if ((sig.kind = kindAt(head, got)) != Kind::None)
        ;
    else if (got >= 263 && std::memcmp(head + 257, "ustar", 5) == 0)
        sig.kind = Kind::Tar;
    else if (isTarHeader(head, got))
        sig.kind = Kind::Tar;
    if (sig.isRar())
        readRarFlags(fd, sig);
    return sig;
}

ArchiveSignature ArchiveSignature::inside(int fd, Kind rather)
{
    ArchiveSignature sig;
    std::vector<unsigned char> block(kSearchBlock + 16);
    int64_t at = 0;
    while (at < kSearchSpan && sig.kind == Kind::None) {
        const size_t got = readAt(fd, at, block.data(), block.size());
        if (got < sizeof kSevenZip)
            break;
        for (size_t i = at == 0 ? 1 : 0; i + sizeof kSevenZip <= got && i < kSearchBlock; ++i) {
            if (block[i] != 'R' && block[i] != '7')
                continue;
            const Kind kind = kindAt(block.data() + i, got - i);
            if (kind != Kind::None) {
                sig.kind = kind;
                sig.offset = at + int64_t(i);
                break;
            }
        }
        if (got < block.size())
            break;
        at += int64_t(kSearchBlock);
    }
    const bool zipEnd = hasZipEnd(fd);
    if (zipEnd && (sig.kind == Kind::None || rather == Kind::Zip))
        return ArchiveSignature { Kind::Zip, 0 };
    if (sig.isRar())
        readRarFlags(fd, sig);
    return sig;
}

ArchiveSignature ArchiveSignature::ofFile(const std::string& path, bool searchInside, Kind rather)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    ArchiveSignature sig;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        sig = atStart(fd);
        if (sig.kind == Kind::None && searchInside)
            sig = inside(fd, rather);
    }
    ::close(fd);
    return sig;
}

} // namespace duofolio
