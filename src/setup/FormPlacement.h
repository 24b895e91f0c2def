// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace duofolio {

// The window placement check run after the settings are read: where the window's top-left
// goes so that a remembered placement does not reach past the screen. workAreas are the
// displays' work areas in the order the screen service lists them; window is the window's
// left and top (of its frame, title bar included) and its width and height.
//
// Only two tests are made, each independent of the other, and each moves its coordinate to 50:
// - left + width beyond the right edge of the LAST listed display's work area (not the
//   rightmost one) moves the window to left 50;
// - top + height beyond the SMALLEST work-area height of all displays (a height, not a bottom
//   edge) moves it to top 50.
// Width and height are never changed. Then the window's top-left corner, where its frame and
// title bar begin, is brought onto the nearest display (ontoNearestDisplay below): a window
// whose title bar lies above or left of every display could not be grabbed and moved back.
// With no display listed the window stays where it is.
QPoint clampFormPos(const QList<QRect>& workAreas, const QRect& window);

// topLeft when it lies on one of the work areas; otherwise the nearest point of the nearest
// work area (the first listed of equally near ones), each coordinate moved only as far as it
// must.
QPoint ontoNearestDisplay(const QList<QRect>& workAreas, QPoint topLeft);

} // namespace duofolio
