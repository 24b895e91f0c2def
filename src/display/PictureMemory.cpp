// SPDX-License-Identifier: MIT
#include "display/PictureMemory.h"

#include <climits>
#include <sys/mman.h>

namespace duofolio {

namespace {

// The picture lending its memory on this thread, while a PictureRecycling is open.
thread_local QImage* tLender = nullptr;

struct Mapping {
    void* address;
    size_t bytes;
};

void unmap(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->address, mapping->bytes);
    delete mapping;
}

} // namespace

QImage newPicture(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return {};
    if (tLender && !tLender->isNull() && tLender->size() == size && tLender->format() == format
        && tLender->isDetached()) {
        QImage lent = std::move(*tLender);
        *tLender = QImage();
        return lent;
    }
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytesPerLine = ((qint64(size.width()) * depth + 31) / 32) * 4;
    const qint64 bytes = bytesPerLine * size.height();
    if (bytes < kOwnMappingFrom || bytesPerLine > INT_MAX)
        return QImage(size, format);
    void* address = mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return {};
    // Faulted in 2 MiB at a time where the system has huge pages for those who ask.
    madvise(address, size_t(bytes), MADV_HUGEPAGE);
    auto* mapping = new Mapping { address, size_t(bytes) };
    QImage picture(static_cast<uchar*>(address), size.width(), size.height(), qsizetype(bytesPerLine), format,
        unmap, mapping);
    if (picture.isNull())
        unmap(mapping);
    return picture;
}

PictureRecycling::PictureRecycling(QImage old)
    : mOld(std::move(old))
    , mOuter(tLender)
{
    tLender = &mOld;
}

PictureRecycling::~PictureRecycling()
{
    tLender = mOuter;
}

} // namespace duofolio
