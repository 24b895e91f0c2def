// SPDX-License-Identifier: MIT
// What the books end-to-end tests do to the real viewer and read off its screen: sample books
// whose pages are told apart by their colours, keys, the picture's popup menu, and which
// pages show where.
#pragma once

#include "E2eHarness.h"
#include "SampleBook.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace duofolio::e2e {

// Writes the sample book's twelve pages as a ZIP archive at `zip`; an error text, or empty.
QString writeSampleArchive(const QString& zip);
// The numbers of the sample pages that show in the window's picture, left to right; waits up
// to a while for `expected` and returns what showed last. Saves the last screenshot as `shot`.
QList<int> pagesShown(const QString& window, const QList<int>& expected, const QString& shot);
// Types keys (xdotool names) into the window, one after the other.
void typeKeys(const QString& window, const QStringList& keys);
// Opens the picture's popup menu with a right click on the picture, then walks it with the
// keyboard as a user may (xdotool key names: "Down", "Right", "Return").
void useMenu(const QString& window, const QStringList& keys);
// Writes the settings file's [reading] section (resume, next book) before a start.
void setReading(const ViewerSandbox& box, bool resume, bool nextBook);

} // namespace duofolio::e2e
