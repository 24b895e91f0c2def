// SPDX-License-Identifier: MIT
#include "catalogue/MemoryCopy.h"

#include "catalogue/ZipEntryStream.h"
#include "catalogue/ZipReader.h"

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

namespace duofolio {

MemoryCopy::MemoryCopy(int fd)
    : mFd(fd)
    , mPath(QStringLiteral("/proc/self/fd/%1").arg(fd))
{
}

MemoryCopy::~MemoryCopy()
{
    if (mFd >= 0)
        ::close(mFd);
}

std::unique_ptr<MemoryCopy> MemoryCopy::make(const ZipReader& reader, int index)
{
    if (reader.entry(index).size > kMaxBytes)
        return nullptr;
    const int fd = memfd_create("duofolio-page", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<MemoryCopy> copy(new MemoryCopy(fd));
    if (::access(copy->mPath.toLocal8Bit().constData(), R_OK) != 0)
        return nullptr; // no /proc: decoders could not open it by path

    ZipEntryStream stream(reader, index);
    for (auto chunk = stream.next(); !chunk.empty(); chunk = stream.next()) {
        const uint8_t* p = chunk.data();
        size_t left = chunk.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return nullptr; // no memory for it (or a size limit): a copy on disk may still do
            p += n;
            left -= size_t(n);
        }
    }
    return copy;
}

} // namespace duofolio
