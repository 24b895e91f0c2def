// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

namespace duofolio::samples {

// A small generated book: twelve pages, each a distinct solid colour with its number drawn
// large, in PNG, JPEG, BMP and WebP and a few sizes; pages 7 to 9 lie in the sub-folder "p07".
// The same pages, in the same order, make book.zip.
struct SamplePage {
    int number; // 1..12
    QString relativePath; // "p01.png", "p07/p08.jpg", ...
    QSize size;
    QColor colour;
};

const QList<SamplePage>& samplePages();

// Writes the pages under folder (created if missing). Returns the error text, empty on success.
QString writeSampleBook(const QString& folder);
// Writes the pages into a ZIP archive (through the zip tool), in page order.
QString writeSampleZip(const QString& folder, const QString& zipPath);

} // namespace duofolio::samples
