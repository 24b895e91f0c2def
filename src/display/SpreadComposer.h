// SPDX-License-Identifier: MIT
#pragma once

#include "base/Types.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <optional>

namespace duofolio {

// A destination rectangle as four single-precision edges, never rounded to whole pixels.
struct FloatRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    float width() const { return right - left; }
    float height() const { return bottom - top; }
};

// Where the two pages of a spread go and how large the spread is. bmapL always stands at the
// left edge and bmapR to its right; the reading direction is the caller's business.
struct SpreadGeometry {
    int width = 0;
    int height = 0;
    FloatRect rightDest; // destination of bmapR
    FloatRect leftDest; // destination of bmapL
    bool drawRight = false;
    bool drawLeft = false;
    float scale = 1.0f; // factor applied to the shorter page in the H arrangement
};

// The layout of a spread. Modes R and L draw both pages, T only bmapR; arrangement W keeps both
// pages at their own sizes, H enlarges the shorter page to the taller one's height. An empty
// page (no pixels) is left out rather than scaled, so its zero height never divides.
SpreadGeometry spreadGeometry(QSize right, QSize left, PageMode pageMode, Arrangement habaTaka);

// Where a page stands in its spread when it lands there on whole pixels at its own size (the
// spread holds its pixels as they are); nothing when it is placed scaled or off the grid.
std::optional<QRect> plainPlace(const FloatRect& dest, QSize page);

// Throws duofolio::Error naming the size when a spread of this geometry is too large for one
// picture (more than kMaxSpreadPixels, or a side over kMaxSpreadSide).
void checkSpreadSize(const SpreadGeometry& geometry);

// Composes the spread as an ARGB32 premultiplied picture: pages aligned at the top, the
// shorter page's strip left fully transparent, enlarged pages resampled smoothly. Throws
// duofolio::Error naming the size when the spread is too large for one picture.
// `recycled` is a picture no longer needed (the spread shown before): when nothing else shares
// it and it has the spread's size, the spread is drawn into its memory instead of new memory,
// which the system would first have to fault in page by page.
QImage composeSpread(const QImage& right, const QImage& left, PageMode pageMode, Arrangement habaTaka,
    QImage recycled = QImage());

// What a picture on screen was made of: its pages by cache key (a page read again gets a new
// key), the page mode and the arrangement; `composed` is false for a single page shown as it
// is, with no spread composed around it.
struct SpreadRecipe {
    qint64 right = 0, left = 0; // bmapR's and bmapL's cache keys; left is 0 for a single page
    PageMode pageMode = kModeR;
    Arrangement habaTaka = kArrangeW;
    bool composed = true;
    bool operator==(const SpreadRecipe&) const = default;
};

// A picture made ready for display ahead of time: the spread composed by its recipe (or the page
// itself), and when it is to be shown fitted and small, its reduction at the size on screen.
struct SpreadPicture {
    SpreadRecipe recipe;
    QImage picture;
    QImage reduced; // null when none was made
};

// The largest spread composeSpread makes: 2^28 pixels (1 GiB at 4 bytes a pixel), at most
// 262144 pixels on a side.
inline constexpr qint64 kMaxSpreadPixels = qint64(1) << 28;
inline constexpr int kMaxSpreadSide = 1 << 18;

} // namespace duofolio
