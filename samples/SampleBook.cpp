// SPDX-License-Identifier: MIT
#include "SampleBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>

namespace duofolio::samples {

const QList<SamplePage>& samplePages()
{
    // Colours far apart from each other, so a screenshot tells the pages apart.
    static const QList<SamplePage> pages = {
        { 1, "p01.png", { 600, 800 }, QColor(230, 25, 75) },
        { 2, "p02.jpg", { 600, 800 }, QColor(60, 180, 75) },
        { 3, "p03.png", { 500, 700 }, QColor(255, 225, 25) },
        { 4, "p04.jpg", { 600, 800 }, QColor(0, 130, 200) },
        { 5, "p05.bmp", { 640, 800 }, QColor(245, 130, 48) },
        { 6, "p06.png", { 1000, 700 }, QColor(145, 30, 180) },
        { 7, "p07/p07.jpg", { 600, 800 }, QColor(70, 240, 240) },
        { 8, "p07/p08.jpg", { 600, 800 }, QColor(240, 50, 230) },
        { 9, "p07/p09.png", { 600, 900 }, QColor(210, 245, 60) },
        { 10, "p10.webp", { 600, 800 }, QColor(250, 190, 212) },
        { 11, "p11.png", { 600, 800 }, QColor(0, 128, 128) },
        { 12, "p12.jpg", { 700, 800 }, QColor(128, 0, 0) },
    };
    return pages;
}

QString writeSampleBook(const QString& folder)
{
    for (const SamplePage& page : samplePages()) {
        const QString path = QDir(folder).filePath(page.relativePath);
        if (!QDir().mkpath(QFileInfo(path).path()))
            return QStringLiteral("cannot create folder for %1").arg(path);
        QImage image(page.size, QImage::Format_RGB32);
        image.fill(page.colour);
        QPainter painter(&image);
        QFont font;
        font.setPixelSize(page.size.height() / 3);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(page.colour.lightness() > 140 ? Qt::black : Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(page.number));
        painter.end();
        if (!image.save(path, nullptr, 95))
            return QStringLiteral("cannot write %1").arg(path);
    }
    return {};
}

QString writeSampleZip(const QString& folder, const QString& zipPath)
{
    QFile::remove(zipPath);
    QStringList arguments { "-q", "-X", "-D", QFileInfo(zipPath).absoluteFilePath() };
    for (const SamplePage& page : samplePages())
        arguments << page.relativePath;
    QProcess zip;
    zip.setWorkingDirectory(folder);
    zip.start("zip", arguments);
    if (!zip.waitForFinished(60000) || zip.exitStatus() != QProcess::NormalExit || zip.exitCode() != 0)
        return QStringLiteral("zip failed: %1").arg(QString::fromLocal8Bit(zip.readAllStandardError()));
    return {};
}

} // namespace duofolio::samples
