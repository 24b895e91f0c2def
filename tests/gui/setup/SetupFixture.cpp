// SPDX-License-Identifier: MIT
#include "SetupFixture.h"

#include "SampleBook.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace duofolio::test {

SetupWorld::SetupWorld()
{
    QDir().mkpath(path("app"));
    for (int i = 1; i <= 9; ++i)
        writeImage(
            path(QStringLiteral("pics/p%1.png").arg(i, 2, 10, QChar('0'))), 40, 60, QColor(i * 20, 0, 0));
    writeImage(path("pics/photo.JPG"), 40, 60, Qt::blue);
    writeBytes(path("pics/notes.txt"), "not a picture");
    writeImage(path("2024.05/a.png"), 30, 30);
    writeBytes(path("empty/readme.txt"), "no pictures here");
    const QString pages = path("book-pages");
    EXPECT_EQ(samples::writeSampleBook(pages).toStdString(), "");
    QDir().mkpath(path("books"));
    EXPECT_EQ(samples::writeSampleZip(pages, path("books/BOOK.ZIP")).toStdString(), "");
}

void SetupWorld::writeSettings(const QString& text) const
{
    writeBytes(iniPath(), text.toUtf8());
}

QString SetupWorld::readSettings() const
{
    QFile file(iniPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<none>");
}

std::unique_ptr<TForm1> makeForm(const SetupWorld& world, const QStringList& args)
{
    auto form = std::make_unique<TForm1>();
    form->exePath = world.exePath();
    form->args = args;
    return form;
}

} // namespace duofolio::test
