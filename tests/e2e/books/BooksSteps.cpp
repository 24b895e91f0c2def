// SPDX-License-Identifier: MIT
#include "BooksSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <map>

namespace duofolio::e2e {

namespace {

bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 24 && std::abs(qGreen(pixel) - colour.green()) < 24
        && std::abs(qBlue(pixel) - colour.blue()) < 24;
}

// Each sample page's pixels in the picture area (every second pixel of every second row): how
// many, and their mean x. The area lies under the tool bar and above the bars at the bottom;
// the list beside the picture holds no page colours.
QList<int> pagesIn(const QImage& shot)
{
    const auto& pages = samples::samplePages();
    std::map<double, int> byX;
    std::vector<qint64> count(pages.size(), 0), sumX(pages.size(), 0);
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const QRgb pixel = shot.pixel(x, y);
            for (size_t i = 0; i < pages.size(); ++i)
                if (near(pixel, pages[i].colour)) {
                    ++count[i];
                    sumX[i] += x;
                    break;
                }
        }
    for (size_t i = 0; i < pages.size(); ++i)
        if (count[i] >= 1500)
            byX[double(sumX[i]) / double(count[i])] = pages[i].number;
    QList<int> shown;
    for (const auto& [x, number] : byX)
        shown << number;
    return shown;
}

} // namespace

QString writeSampleArchive(const QString& zip)
{
    // The pages in a scratch folder of their own: beside the archive they would be a book too.
    QTemporaryDir pages;
    const QString error = samples::writeSampleBook(pages.path());
    return error.isEmpty() ? samples::writeSampleZip(pages.path(), zip) : error;
}

QList<int> pagesShown(const QString& window, const QList<int>& expected, const QString& shot)
{
    QImage last;
    QList<int> shown;
    waitUntil([&] {
        last = screenshot(window).convertToFormat(QImage::Format_RGB32);
        shown = pagesIn(last);
        return shown == expected;
    });
    saveScreenshot(last, shot);
    return shown;
}

void typeKeys(const QString& window, const QStringList& keys)
{
    for (const QString& key : keys) {
        sendKeys(window, { key });
        QThread::msleep(150);
    }
}

void useMenu(const QString& window, const QStringList& keys)
{
    movePointer(window, QPoint(500, 200));
    runTool(QStringLiteral("xdotool"), { QStringLiteral("click"), QStringLiteral("3") });
    QThread::msleep(400); // the menu comes up and takes the keyboard
    for (const QString& key : keys) {
        runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), key });
        QThread::msleep(200);
    }
}

void setReading(const ViewerSandbox& box, bool resume, bool nextBook)
{
    QFile file(box.settingsFile());
    QString text;
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    file.close();
    text.remove(QRegularExpression(QStringLiteral("\\[reading\\][^\\[]*")));
    text += QStringLiteral("[reading]\nresume=%1\nnextBook=%2\n").arg(resume ? 1 : 0).arg(nextBook ? 1 : 0);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.toUtf8());
}

} // namespace duofolio::e2e
