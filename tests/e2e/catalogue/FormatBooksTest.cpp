// SPDX-License-Identifier: MIT
// The real executable under Xvfb reading a .cbz of AVIF pages (written by avifenc) and one of
// JPEG XL pages (written by cjxl), the sample book's pages recoded: every spread in turn by the
// right arrow, and the thumbnail strip (the M key) showing the pages. Screenshots are kept as
// formats-*.png in the e2e output.
#include "E2eHarness.h"
#include "SampleBook.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace duofolio::e2e;
using duofolio::samples::samplePages;

namespace {

bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 32 && std::abs(qGreen(pixel) - colour.green()) < 32
        && std::abs(qBlue(pixel) - colour.blue()) < 32;
}

// How many pixels (every other one) of the rectangle show each sample page's colour.
std::vector<int> colourCounts(const QImage& shot, const QRect& rect)
{
    std::vector<int> counts(samplePages().size(), 0);
    for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), shot.height() - 1); y += 2)
        for (int x = std::max(rect.left(), 0); x <= std::min(rect.right(), shot.width() - 1); x += 2)
            for (size_t i = 0; i < counts.size(); ++i)
                if (near(shot.pixel(x, y), samplePages()[i].colour))
                    ++counts[i];
    return counts;
}

int pageIn(const QImage& shot, const QRect& rect)
{
    const std::vector<int> counts = colourCounts(shot, rect);
    const auto best = std::max_element(counts.begin(), counts.end());
    const int samples = (rect.width() / 2) * (rect.height() / 2);
    return samples > 0 && *best * 5 >= samples ? samplePages()[best - counts.begin()].number : 0;
}

// The pages on the left and the right half of the picture area, above the strip when shown.
std::pair<int, int> shownPages(const QImage& shot, int bottomMargin)
{
    const QRect area(QPoint(160, 30), QPoint(shot.width() - 10, shot.height() - bottomMargin));
    const QRect left(area.topLeft(), QSize(area.width() / 2, area.height()));
    const QRect right(QPoint(area.center().x() + 1, area.top()), area.bottomRight());
    return { pageIn(shot, left), pageIn(shot, right) };
}

// The sample pages whose colour fills a good part of a thumbnail in the strip (the ten 80 x 80
// slots along the bottom, above the page slider).
int thumbnailsShown(const QImage& shot)
{
    const std::vector<int> counts = colourCounts(shot, QRect(0, shot.height() - 125, shot.width(), 85));
    return int(std::count_if(counts.begin(), counts.end(), [](int n) { return n >= 200; }));
}

// The sample book with every page recoded by the tool, zipped as a .cbz in page order.
QString recodedBook(const QString& folder, const QString& extension, const QStringList& tool)
{
    const QString pages = folder + "/pages";
    const QString recoded = folder + "/" + extension;
    if (!duofolio::samples::writeSampleBook(pages).isEmpty())
        return {};
    QStringList names;
    for (const auto& page : samplePages()) {
        const QString name = page.relativePath.section('.', 0, -2) + "." + extension;
        QDir().mkpath(QFileInfo(recoded + "/" + name).path());
        // The encoders read PNG and JPEG: the BMP and WebP pages go through a PNG first.
        QString source = pages + "/" + page.relativePath;
        if (!source.endsWith(".png") && !source.endsWith(".jpg")) {
            const QString png = source + ".png";
            if (!QImage(source).save(png))
                return {};
            source = png;
        }
        QStringList arguments = tool.mid(1);
        arguments.replaceInStrings("{in}", source);
        arguments.replaceInStrings("{out}", recoded + "/" + name);
        QProcess encoder;
        encoder.start(tool.first(), arguments);
        if (!encoder.waitForFinished(60000) || encoder.exitCode() != 0)
            return {};
        names << name;
    }
    const QString cbz = folder + "/Book-" + extension + ".cbz";
    QProcess zip;
    zip.setWorkingDirectory(recoded);
    zip.start("zip", QStringList { "-q", cbz } + names);
    return zip.waitForFinished(60000) && zip.exitCode() == 0 ? cbz : QString();
}

} // namespace

TEST(FormatBooks, AvifAndJpegXlBooksReadThroughWithThumbnails)
{
    ViewerSandbox box;
    const QList<QPair<QString, QStringList>> formats {
        { "avif", { "avifenc", "-s", "9", "{in}", "{out}" } },
        { "jxl", { "cjxl", "{in}", "{out}" } },
    };
    for (const auto& [extension, tool] : formats) {
        SCOPED_TRACE(extension.toStdString());
        const QString cbz = recodedBook(box.folder(), extension, tool);
        ASSERT_FALSE(cbz.isEmpty()) << "could not write the book";
        auto viewer = box.start({ cbz });
        const QString window = box.waitForWindow(*viewer);
        ASSERT_FALSE(window.isEmpty()) << "no window";

        // The strip on (M), fit on (F): each spread shows whole above the ten thumbnails.
        QImage shot;
        sendKeys(window, { "m", "f" });
        int thumbs = 0;
        waitUntil([&] { return (thumbs = thumbnailsShown(shot = screenshot(window))) >= 10; }, 30000);
        saveScreenshot(shot, "formats-" + extension + "-strip");
        EXPECT_GE(thumbs, 10) << "thumbnails with the pages' colours";

        // Every spread in turn: 2|1, 4|3, ... 12|11.
        for (int first = 1; first <= 11; first += 2) {
            std::pair<int, int> now;
            const std::pair<int, int> want(first + 1, first);
            waitUntil([&] { return (now = shownPages(shot = screenshot(window), 160)) == want; });
            EXPECT_EQ(now, want) << "left, right";
            if (first == 5)
                saveScreenshot(shot, "formats-" + extension + "-pages-6-5");
            if (first < 11)
                sendKeys(window, { "Right" });
        }
        ASSERT_TRUE(box.closeViewer());
        EXPECT_TRUE(finish(*viewer)) << "the viewer did not close";
    }
}
