// SPDX-License-Identifier: MIT
// The real executable under Xvfb with the sample book as a comic book archive: a .cbz (the zip
// tool's archive under that name) and a .cb7 (written by 7z, unpacked when opened). Each shows
// its first spread, turns a page by a key, and leaves no kept copy behind when it closes. The
// pages are told apart by their colours in screenshots (archive-*.png in the e2e output).
#include "E2eHarness.h"
#include "SampleBook.h"
#include "e2e/setup/FirstSpread.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace duofolio::e2e;
using duofolio::samples::samplePages;
using duofolio::test::filesBelow;

namespace {

bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 32 && std::abs(qGreen(pixel) - colour.green()) < 32
        && std::abs(qBlue(pixel) - colour.blue()) < 32;
}

// The number of the sample page whose colour covers most of the rectangle, or 0 when none
// covers a fifth of it.
int pageIn(const QImage& shot, const QRect& rect)
{
    std::vector<int> counts(samplePages().size(), 0);
    int samples = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 4)
        for (int x = rect.left(); x <= rect.right(); x += 4) {
            ++samples;
            for (size_t i = 0; i < counts.size(); ++i)
                if (near(shot.pixel(x, y), samplePages()[i].colour))
                    ++counts[i];
        }
    const auto best = std::max_element(counts.begin(), counts.end());
    return samples > 0 && *best * 5 >= samples ? samplePages()[best - counts.begin()].number : 0;
}

// The pages on the left and the right half of the picture area (right of the list, under the
// tool bar, above the page slider and the caption bar).
std::pair<int, int> shownPages(const QString& window, QImage& shot)
{
    shot = screenshot(window);
    if (shot.isNull())
        return { -1, -1 };
    const QRect area(QPoint(160, 30), QPoint(shot.width() - 10, shot.height() - 57));
    const QRect left(area.topLeft(), QSize(area.width() / 2, area.height()));
    const QRect right(QPoint(area.center().x() + 1, area.top()), area.bottomRight());
    return { pageIn(shot, left), pageIn(shot, right) };
}

} // namespace

TEST(ArchiveSpread, ComicBookArchivesShowTheirFirstSpreadAndTurnByAKey)
{
    ViewerSandbox box;
    const QString pages = box.folder() + "/pages";
    ASSERT_EQ(duofolio::samples::writeSampleBook(pages).toStdString(), "");
    const QString cbz = box.folder() + "/Book.cbz";
    ASSERT_EQ(duofolio::samples::writeSampleZip(pages, box.folder() + "/book.zip").toStdString(), "");
    ASSERT_TRUE(QFile::rename(box.folder() + "/book.zip", cbz));
    const QString cb7 = box.folder() + "/Book.cb7";
    QStringList names;
    for (const auto& page : samplePages())
        names << page.relativePath;
    QProcess sevenZip;
    sevenZip.setWorkingDirectory(pages);
    sevenZip.start("7z", QStringList { "a", "-bd", "-y", "-t7z", cb7 } + names);
    ASSERT_TRUE(sevenZip.waitForFinished(60000));
    ASSERT_EQ(sevenZip.exitCode(), 0) << sevenZip.readAllStandardError().toStdString();
    // 7z stores the pages in page order (their names sort so).
    QProcess list;
    list.start("bsdtar", { "-tf", cb7 });
    ASSERT_TRUE(list.waitForFinished());
    QStringList stored = QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    stored.removeIf([](const QString& name) { return name.endsWith('/'); });
    ASSERT_EQ(stored, names);

    for (const QString& archive : { cbz, cb7 }) {
        const QString kind = archive.section('.', -1);
        SCOPED_TRACE(kind.toStdString());
        auto viewer = box.start({ archive });
        const QString window = box.waitForWindow(*viewer);
        ASSERT_FALSE(window.isEmpty()) << "no window";
        EXPECT_TRUE(showsFirstSpread(window, "archive-" + kind + "-first"));

        // Fit, so each spread shows whole; then the right arrow turns two pages.
        QImage shot;
        std::pair<int, int> now;
        sendKeys(window, { "f" });
        waitUntil([&] { return (now = shownPages(window, shot)) == std::pair(2, 1); });
        saveScreenshot(shot, "archive-" + kind + "-fit");
        EXPECT_EQ(now, std::pair(2, 1)) << "left, right";
        sendKeys(window, { "Right" });
        waitUntil([&] { return (now = shownPages(window, shot)) == std::pair(4, 3); });
        saveScreenshot(shot, "archive-" + kind + "-right");
        EXPECT_EQ(now, std::pair(4, 3)) << "left, right";

        ASSERT_TRUE(box.closeViewer());
        EXPECT_TRUE(finish(*viewer)) << "the viewer did not close";
        EXPECT_EQ(filesBelow(box.folder() + "/temp"), QStringList()) << "a copy was left behind";
    }
    // The .cb7 was remembered as an archive unpacked when opened.
    QFile settings(box.settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(settings.readAll()).contains("[filOrZip]\nfilOrZip=3\nFZFilMei=" + cb7 + "\n"));
}
