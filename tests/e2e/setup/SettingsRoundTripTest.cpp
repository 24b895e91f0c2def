// SPDX-License-Identifier: MIT
// The real executable under Xvfb: started with the sample book's ZIP it shows the first
// spread; closing writes the settings beside the executable; started again without an
// argument it reopens the archive where the settings place the window.
#include "E2eHarness.h"
#include "SampleBook.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace duofolio::e2e;
using duofolio::samples::samplePages;

namespace {

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The window's place and size on the X screen, from xwininfo.
QRect windowGeometry(const QString& window)
{
    const QString info = runTool("xwininfo", { "-id", window });
    auto number = [&](const char* label) {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    return QRect(
        number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

bool near(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) < 24 && std::abs(qGreen(a) - b.green()) < 24
        && std::abs(qBlue(a) - b.blue()) < 24;
}

// Where a page's colour shows in the picture: the mean x of its pixels, or -1 when it shows
// on fewer than 2000 pixels.
double meanX(const QImage& shot, QColor colour)
{
    qint64 sum = 0, count = 0;
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2) {
            if (near(shot.pixel(x, y), colour)) {
                sum += x;
                ++count;
            }
        }
    }
    return count * 4 < 2000 ? -1 : double(sum) / count;
}

// In the right-opening spread page 1 stands on the right and page 2 on the left.
void expectFirstSpread(const QString& window, const QString& shotName)
{
    QImage shot;
    double page1 = -1, page2 = -1;
    waitUntil([&] {
        shot = screenshot(window).convertToFormat(QImage::Format_RGB32);
        page1 = meanX(shot, samplePages()[0].colour);
        page2 = meanX(shot, samplePages()[1].colour);
        return page1 >= 0 && page2 >= 0;
    });
    saveScreenshot(shot, shotName);
    ASSERT_GE(page1, 0) << "page 1 is not shown";
    ASSERT_GE(page2, 0) << "page 2 is not shown";
    EXPECT_GT(page1, page2) << "page 1 should stand right of page 2";
}

} // namespace

TEST(SettingsRoundTrip, TheArchiveOpenedAtStartIsReopenedWhereTheSettingsPlaceTheWindow)
{
    ViewerSandbox box;
    const QString pages = box.folder() + "/pages";
    const QString zip = box.folder() + "/book.zip";
    ASSERT_EQ(duofolio::samples::writeSampleBook(pages).toStdString(), "");
    ASSERT_EQ(duofolio::samples::writeSampleZip(pages, zip).toStdString(), "");

    auto first = box.start({ zip });
    const QString window = box.waitForWindow(*first);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    expectFirstSpread(window, "setup-first-start");
    const QRect placed = windowGeometry(window);

    ASSERT_TRUE(box.closeViewer());
    ASSERT_TRUE(finish(*first)) << "the viewer did not close";
    const QString written = readFile(box.settingsFile());
    EXPECT_EQ(written.toStdString(),
        QStringLiteral("[form]\ntop=%1\nleft=%2\nheight=%3\nwidth=%4\n[filOrZip]\nfilOrZip=1\nFZFilMei=%5\n"
                       "[list]\narchiveNaturalOrder=0\n[reading]\nresume=0\nnextBook=0\n[spread]\ncoverAlone="
                       "0\nwidePageAlone=0\n"
                       "[view]\nfitWidth=0\n[ui]\nlanguage=auto\n")
            .arg(placed.y())
            .arg(placed.x())
            .arg(placed.height())
            .arg(placed.width())
            .arg(zip)
            .toStdString());

    // Move the remembered placement, as an earlier run elsewhere on the screen would have left it.
    QString moved = written;
    moved.replace(QRegularExpression("top=-?\\d+"), "top=120")
        .replace(QRegularExpression("left=-?\\d+"), "left=200");
    moved.replace(QRegularExpression("width=\\d+"), "width=900");
    QFile file(box.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(moved.toUtf8());
    file.close();

    auto second = box.start();
    const QString again = box.waitForWindow(*second);
    ASSERT_FALSE(again.isEmpty()) << "no window at the second start";
    expectFirstSpread(again, "setup-second-start");
    EXPECT_TRUE(waitUntil([&] {
        const QRect r = windowGeometry(again);
        return r.topLeft() == QPoint(200, 120) && r.width() == 900 && r.height() == placed.height();
    })) << "placed at "
        << windowGeometry(again).x() << "," << windowGeometry(again).y() << " "
        << windowGeometry(again).width() << "x" << windowGeometry(again).height();
    ASSERT_TRUE(box.closeViewer());
    EXPECT_TRUE(finish(*second));
    EXPECT_TRUE(readFile(box.settingsFile()).contains("left=200\n"));
}

TEST(SettingsRoundTrip, AComicBookArchiveOpensAsAZipAndIsRemembered)
{
    ViewerSandbox box;
    const QString pages = box.folder() + "/pages";
    // The sample book as the zip tool writes it, under a comic book archive's name.
    const QString cbz = box.folder() + "/Book.CBZ";
    ASSERT_EQ(duofolio::samples::writeSampleBook(pages).toStdString(), "");
    ASSERT_EQ(duofolio::samples::writeSampleZip(pages, box.folder() + "/book.zip").toStdString(), "");
    ASSERT_TRUE(QFile::rename(box.folder() + "/book.zip", cbz));

    auto first = box.start({ cbz });
    const QString window = box.waitForWindow(*first);
    ASSERT_FALSE(window.isEmpty()) << "no window";
    expectFirstSpread(window, "setup-cbz-start");
    ASSERT_TRUE(box.closeViewer());
    ASSERT_TRUE(finish(*first)) << "the viewer did not close";
    EXPECT_TRUE(readFile(box.settingsFile()).contains("[filOrZip]\nfilOrZip=1\nFZFilMei=" + cbz + "\n"))
        << readFile(box.settingsFile()).toStdString();

    auto second = box.start();
    const QString again = box.waitForWindow(*second);
    ASSERT_FALSE(again.isEmpty()) << "no window at the second start";
    expectFirstSpread(again, "setup-cbz-second-start");
    ASSERT_TRUE(box.closeViewer());
    EXPECT_TRUE(finish(*second));
}
