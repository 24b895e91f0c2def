// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace duofolio {

// The window placement check run after the settings are read: where the window's top-left
// goes so that a remembered placement does not reach past the screen. workAreas are the
// displays' work areas in the order the screen service lists them; window is the window's
// left, top, width and height.
//
// Only two tests are made, each independent of the other, and each moves its coordinate to 50:
// - left + width beyond the right edge of the LAST listed display's work area (not the
//   rightmost one) moves the window to left 50;
// - top + height beyond the SMALLEST work-area height of all displays (a height, not a bottom
//   edge) moves it to top 50.
// Width and height are never changed. With no display listed the window stays where it is.
QPoint clampFormPos(const QList<QRect>& workAreas, const QRect& window);

} // namespace duofolio
