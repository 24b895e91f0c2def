// SPDX-License-Identifier: MIT
#pragma once

#include "display/PictureDecoder.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace duofolio {

// Every page is loaded within this box, reduced to fit and never enlarged.
inline constexpr QSize kPageBound { 7680, 4320 };

// Raises the decoders' allocation limit. Call once at start, before any thread. (Pages are
// kept decoded and the shown spread's memory is reused for the next one, so a turn of the page
// no longer makes and frees pictures of hundreds of MiB: the C library's allocator keeps its
// own settings, and freed pages go back to the system.)
void configureImageLoading();

// The size a picture of the given size is loaded at: reduced, keeping its proportions, by the
// larger of width / 7680 and height / 4320, to whole pixels; otherwise its own size.
QSize boundedPageSize(QSize source);

// The threads one page's decode may give its library, asked just before it starts: the cores
// no other page decode is using at that moment. A decode alone (the page the reader waits for,
// or a read-ahead job while the reader looks) gets them all; one beside a read-ahead decode
// leaves that decode its core. Threads a read-ahead job starts share its lowered priority.
int pageDecodeThreads();
// The rule: of `cores`, those not taken by `otherDecodes` page decodes running; 1 to 8.
int pageDecodeThreadsFor(int cores, int otherDecodes);

// Loads one page within the bound as 8-bit ARGB32 premultiplied (see decodePicture). shownName
// names the page in errors (an archive entry's name); by default the path. Throws
// duofolio::Error naming the page and the cause when the file cannot be read, is damaged or
// cut short, or cannot be decoded within the memory limit; DecodeAbandoned when the caller set
// control's flag meanwhile.
// Embedded previews (a JPEG's EXIF thumbnail) are never used: a page is always its full picture.
// A photo taken turned (EXIF orientation) is turned upright before the bound applies.
QImage loadPage(const QString& path, const QString& shownName = QString());
QImage loadPage(const QString& path, const QString& shownName, const DecodeControl& control);

// Runs two page loads at once, the second on a worker thread, and returns both pictures.
// When a load fails its error is thrown after both have finished; when both fail, the first
// page's error wins. An empty second function leaves the second picture null.
struct PagePictures {
    QImage first;
    QImage second;
};
PagePictures loadPagesTogether(const std::function<QImage()>& first, const std::function<QImage()>& second);

} // namespace duofolio
