// SPDX-License-Identifier: MIT
#include "export/PictureFile.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

namespace duofolio {

namespace {

// From the last "." on, when no separator follows it; empty otherwise.
QString extensionOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || path.indexOf(QLatin1Char('/'), dot) >= 0 || path.indexOf(QLatin1Char('\\'), dot) >= 0)
        return {};
    return path.mid(dot);
}

} // namespace

PictureFormat pictureFormatFor(const QString& path)
{
    const QString ext = extensionOf(path).toLower();
    if (ext == QLatin1String(".jpg"))
        return { "JPEG", 100 };
    if (ext == QLatin1String(".png"))
        return { "PNG", -1 };
    if (ext == QLatin1String(".bmp"))
        return { "BMP", -1 };
    throw Error(QCoreApplication::translate("PictureFile", "この拡張子では画像を保存できません: \"%1\"\r\n%2")
                    .arg(extensionOf(path), path));
}

void savePicture(const QImage& picture, const QString& path)
{
    const PictureFormat format = pictureFormatFor(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QCoreApplication::translate("PictureFile", "画像を保存できません: %1\r\n%2")
                        .arg(path, file.errorString()));
    QImageWriter writer(&file, format.format);
    writer.setQuality(format.quality);
    if (!writer.write(picture)) {
        file.cancelWriting();
        throw Error(QCoreApplication::translate("PictureFile", "画像を保存できません: %1\r\n%2")
                        .arg(path, writer.errorString()));
    }
    if (!file.commit())
        throw Error(QCoreApplication::translate("PictureFile", "画像を保存できません: %1\r\n%2")
                        .arg(path, file.errorString()));
}

void makeFolder(const QString& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        throw Error(QCoreApplication::translate("PictureFile", "フォルダを作成できません: %1\r\n%2")
                        .arg(path, QString::fromLocal8Bit(error.message())));
}

} // namespace duofolio
