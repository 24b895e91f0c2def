// SPDX-License-Identifier: MIT
#include "unpack/PageOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace duofolio::unpack {

namespace {

constexpr char kPartName[] = ".partial";
constexpr uint64_t kGrowStep = uint64_t(1) << 20;

void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(3); // the viewer has gone: nothing is left to tell
        data += n;
        size -= size_t(n);
    }
}

std::string u64(uint64_t v)
{
    std::string out;
    putU64(out, v);
    return out;
}

} // namespace

PageOutput::PageOutput(const HelperOptions& options)
    : mOptions(options)
{
}

std::optional<std::string> PageOutput::pictureExtension(const std::string& name) const
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find_first_of("/\\", dot) != std::string::npos)
        return std::nullopt;
    const std::string extension = name.substr(dot);
    for (const std::string& picture : mOptions.extensions)
        if (extension == picture)
            return extension;
    return std::nullopt;
}

void PageOutput::send(Record type, const std::string& payload)
{
    const std::string bytes = record(type, payload.substr(0, kMaxPayload));
    writeAll(1, bytes.data(), bytes.size());
}

void PageOutput::listed(const std::string& name, int64_t statedSize)
{
    send(Record::Listed, u64(statedSize < 0 ? ~uint64_t(0) : uint64_t(statedSize)) + name);
}

void PageOutput::progress(uint64_t bytesRead)
{
    send(Record::Progress, u64(bytesRead));
}

void PageOutput::failed(const Failure& failure)
{
    const std::string name = failure.name.substr(0, 4096);
    std::string payload(1, char(failure.cause));
    payload += u64(failure.a) + u64(failure.b);
    payload.push_back(char(name.size() & 0xff));
    payload.push_back(char(name.size() >> 8));
    payload += name + failure.detail.substr(0, 1024);
    send(Record::Failed, payload);
}

void PageOutput::done(Reader reader)
{
    send(Record::Done, std::string(1, char(reader)));
}

std::string PageOutput::fileName(int index, const std::string& extension) const
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d", index);
    return digits + extension;
}

void PageOutput::fail(Cause cause, uint64_t a, uint64_t b, const std::string& detail)
{
    abandon();
    throw Failure { cause, mName, detail, a, b };
}

uint64_t PageOutput::archiveSize()
{
    // A page may come out of bytes read before it began (a solid archive smaller than one read
    // is read whole at once): it then came from no more than the whole archive, which is what
    // its refusal names.
    struct stat st;
    return ::fstat(kArchiveFd, &st) == 0 && st.st_size > 0 ? uint64_t(st.st_size) : 1;
}

void PageOutput::checkRoom(uint64_t more)
{
    if (mTotal + mGranted + more > mOptions.maxTotal)
        fail(Cause::TotalTooLarge, mTotal + mGranted + more, mOptions.maxTotal);
    uint64_t free = UINT64_MAX;
    if (mOptions.room >= 0) {
        const uint64_t used = mTotal + mGranted;
        free = uint64_t(mOptions.room) > used ? uint64_t(mOptions.room) - used : 0;
    }
    struct statvfs fs;
    if (::fstatvfs(kFolderFd, &fs) == 0) {
        const uint64_t avail = uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize);
        free = std::min(free, avail > mOptions.margin ? avail - mOptions.margin : 0);
    }
    if (more > free)
        fail(Cause::DiskShort, more, free == UINT64_MAX ? free : free + mOptions.margin);
}

void PageOutput::begin(const std::string& name, const std::string& extension, int64_t statedSize,
    std::function<uint64_t()> inputRead)
{
    abandon();
    mName = name;
    mExtension = extension;
    mInputRead = std::move(inputRead);
    mInputAtStart = mInputRead ? mInputRead() : 0;
    mWritten = 0;
    mGranted = 0;
    if (statedSize > 0 && uint64_t(statedSize) > mOptions.maxEntry)
        fail(Cause::TooLarge, uint64_t(statedSize), mOptions.maxEntry);
    const uint64_t stated = statedSize > 0 ? uint64_t(statedSize) : 0;
    if (stated > 0)
        checkRoom(stated);
    mGranted = stated;
    ::unlinkat(kFolderFd, kPartName, 0);
    mOut = ::openat(kFolderFd, kPartName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (mOut < 0)
        fail(Cause::WriteFailed, uint64_t(errno));
}

void PageOutput::write(const void* data, size_t size, uint64_t offset)
{
    if (offset > mOptions.maxEntry || size > mOptions.maxEntry - offset)
        fail(Cause::TooLarge, offset + size, mOptions.maxEntry);
    const uint64_t end = offset + size;
    if (end > mGranted) {
        const uint64_t more = std::max(end - mGranted, kGrowStep);
        checkRoom(more);
        mGranted += more;
    }
    if (end > mOptions.ratioFloor && mInputRead) {
        const uint64_t read = mInputRead();
        const uint64_t forPage = read > mInputAtStart ? read - mInputAtStart : 0;
        if (end / std::max<uint64_t>(forPage, 1) > mOptions.maxRatio)
            fail(Cause::Ratio, end, forPage > 0 ? forPage : archiveSize());
    }
    auto* p = static_cast<const char*>(data);
    off_t at = off_t(offset);
    while (size > 0) {
        const ssize_t n = ::pwrite(mOut, p, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(Cause::WriteFailed, uint64_t(n < 0 ? errno : ENOSPC));
        p += n;
        at += n;
        size -= size_t(n);
    }
    mWritten = std::max(mWritten, end);
}

void PageOutput::finish(int64_t statedSize)
{
    // A hole at the end of a sparse entry.
    if (statedSize > 0 && uint64_t(statedSize) > mWritten) {
        if (::ftruncate(mOut, off_t(statedSize)) != 0)
            fail(Cause::WriteFailed, uint64_t(errno));
        mWritten = uint64_t(statedSize);
    }
    const int out = mOut;
    mOut = -1;
    if (::close(out) != 0) {
        mOut = -1;
        ::unlinkat(kFolderFd, kPartName, 0);
        throw Failure { Cause::WriteFailed, mName, {}, uint64_t(errno), 0 };
    }
    const std::string file = fileName(mPages, mExtension);
    if (::renameat(kFolderFd, kPartName, kFolderFd, file.c_str()) != 0) {
        ::unlinkat(kFolderFd, kPartName, 0);
        throw Failure { Cause::WriteFailed, mName, {}, uint64_t(errno), 0 };
    }
    mTotal += mWritten;
    mGranted = 0;
    ++mPages;
    mKept.emplace(mName, file);
    send(Record::Kept, u64(mWritten) + mName);
}

void PageOutput::abandon()
{
    if (mOut < 0)
        return;
    ::close(mOut);
    mOut = -1;
    ::unlinkat(kFolderFd, kPartName, 0);
}

bool PageOutput::copyOfKept(const std::string& name, const std::string& extension, const std::string& target)
{
    const auto found = mKept.find(target);
    if (found == mKept.end())
        return false;
    const int in = ::openat(kFolderFd, found->second.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    const int64_t size = ::fstat(in, &st) == 0 ? int64_t(st.st_size) : 0;
    try {
        begin(name, extension, size, {});
        char buffer[1 << 16];
        uint64_t at = 0;
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            write(buffer, size_t(n), at);
            at += uint64_t(n);
        }
        finish(size);
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
    return true;
}

} // namespace duofolio::unpack
