// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>
#include <QString>

namespace duofolio {

// The texts of the status row.

// What follows the last "\", "/" or ":" of a list entry, or the whole text when it has none:
// a ZIP entry's name without its folders, a path's file name.
QString fileNamePart(const QString& text);
// "1200x800": a picture's size as the size label shows it.
QString pictureSizeText(QSize size);
// "3枚目": the page number label for list index 2.
QString pageNumberText(int index);
// "倍率=1.100": the zoom label for a scale.
QString zoomLabelText(float scale);
// "倍率=": the zoom label before any picture is shown.
QString zoomLabelText();

} // namespace duofolio
