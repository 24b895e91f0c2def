// SPDX-License-Identifier: MIT
// make_samples <folder>: writes the sample book into <folder>/book and <folder>/book.zip.
#include "SampleBook.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString book = QDir(root).filePath("book");
    QString error = duofolio::samples::writeSampleBook(book);
    if (error.isEmpty())
        error = duofolio::samples::writeSampleZip(book, QDir(root).filePath("book.zip"));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "make_samples: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
