// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QSize>

namespace duofolio {

// Memory for the large pictures the viewer keeps: decoded pages and composed spreads. Each such
// picture gets a mapping of its own (huge pages where the system offers them, so it is faulted
// in and given back in few, large steps), and its memory goes back to the system the moment the
// picture goes. The C library's allocator would keep freed pictures in its heaps instead, where
// the next picture of another size cannot use them, and the process would grow well past what
// it holds.
//
// A picture no longer needed can also lend its memory to the next one: while a
// PictureRecycling is open on a thread, the first new picture made there with the same size and
// format takes the old one's memory, already faulted in, in place of a new mapping.

// A new picture for pixels to be written into (not cleared). Small ones come from the
// allocator as usual. Null when memory runs out.
QImage newPicture(QSize size, QImage::Format format);

class PictureRecycling {
public:
    // `old` lends its memory when nothing else shares it.
    explicit PictureRecycling(QImage old);
    ~PictureRecycling(); // what was not taken is let go here
    PictureRecycling(const PictureRecycling&) = delete;
    PictureRecycling& operator=(const PictureRecycling&) = delete;
    // Whether a new picture took the memory.
    bool taken() const { return mOld.isNull(); }

private:
    QImage mOld;
    QImage* mOuter = nullptr;
};

// From this size up a picture gets a mapping of its own.
inline constexpr qint64 kOwnMappingFrom = qint64(1) << 20;

} // namespace duofolio
