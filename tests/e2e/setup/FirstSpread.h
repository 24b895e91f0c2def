// SPDX-License-Identifier: MIT
// Whether a viewer window shows the sample book's first spread, seen in its screenshots.
#pragma once

#include "E2eHarness.h"
#include "SampleBook.h"

#include <QImage>
#include <cstdlib>

namespace duofolio::e2e {

// Where a colour shows in the picture: the mean x of its pixels, or -1 when it shows on too
// few of them to be a page.
inline double meanX(const QImage& shot, QColor colour)
{
    qint64 sum = 0, count = 0;
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2) {
            const QRgb p = shot.pixel(x, y);
            if (std::abs(qRed(p) - colour.red()) < 24 && std::abs(qGreen(p) - colour.green()) < 24
                && std::abs(qBlue(p) - colour.blue()) < 24) {
                sum += x;
                ++count;
            }
        }
    }
    return count * 4 < 2000 ? -1 : double(sum) / count;
}

// The right-opening first spread: page 1 on the right, page 2 on the left. Waits for it a
// while; the last screenshot goes to the output folder under shotName.
inline bool showsFirstSpread(const QString& window, const QString& shotName)
{
    const auto& pages = samples::samplePages();
    QImage shot;
    double page1 = -1, page2 = -1;
    waitUntil([&] {
        shot = screenshot(window).convertToFormat(QImage::Format_RGB32);
        page1 = meanX(shot, pages[0].colour);
        page2 = meanX(shot, pages[1].colour);
        return page1 >= 0 && page2 >= 0;
    });
    saveScreenshot(shot, shotName);
    return page2 >= 0 && page1 > page2;
}

} // namespace duofolio::e2e
