// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QSize>

namespace duofolio {

// The scales a picture is shown at, and the reduction it is painted from when it is shown
// small. The viewer and the spreads composed ahead of their display share these rules, so a
// reduction made ahead is exactly the one the viewer would make.

// The scale stays within these bounds.
inline constexpr float kMinViewScale = 0.01f;
inline constexpr float kMaxViewScale = 10.0f;
// Below this scale a picture is painted from an area-averaged reduction at its size on screen.
inline constexpr float kReducedBelowScale = 0.5f;

// The scale at which the whole picture fits into an area: 1 when it already fits (best fit never
// enlarges), within the bounds above.
float bestFitScale(QSize picture, QSize area);

// The scale at which the picture's width fills an area: the area's width, or the width beside
// a vertical scroll bar `scrollBarWidth` wide when the picture is then taller than the area.
// Within the bounds above; it may enlarge.
float fitWidthScale(QSize picture, QSize area, int scrollBarWidth);

// The picture's size on screen at a scale: each side rounded to whole pixels, at least 1.
QSize shownSizeAt(QSize picture, float scale);

// The picture reduced to a size by averaging every source pixel (Qt's smooth scaling), as
// 8-bit premultiplied ARGB; null when memory runs out.
QImage areaReduced(const QImage& picture, QSize size);

} // namespace duofolio
