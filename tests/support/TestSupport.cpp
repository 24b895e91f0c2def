// SPDX-License-Identifier: MIT
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace duofolio::test {

ScratchDir::ScratchDir()
{
    EXPECT_TRUE(mDir.isValid()) << "cannot make a scratch folder";
}

void writeImage(const QString& path, int width, int height, QColor colour)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QString sourceDir()
{
    const QByteArray dir = qgetenv("DUOFOLIO_SOURCE_DIR");
    return dir.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(dir);
}

} // namespace duofolio::test
