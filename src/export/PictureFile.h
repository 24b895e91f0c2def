// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace duofolio {

// The encoder a picture file gets from its extension: ".jpg" JPEG at quality 100, ".png" PNG,
// ".bmp" BMP (compared without regard to case).
struct PictureFormat {
    QByteArray format; // Qt's format name
    int quality = -1; // -1: the encoder's default
};

// The format for a path; throws Error naming the extension when it has no encoder.
PictureFormat pictureFormatFor(const QString& path);

// Saves the picture in the format of the path's extension. The file is written beside the
// target under a temporary name and renamed over it only when complete, so a failed save
// leaves whatever file stood there before untouched. Throws Error (path and cause) on failure;
// an unknown extension fails before anything is written.
void savePicture(const QImage& picture, const QString& path);

// Creates a folder with any missing parents; throws Error with the system's cause on failure.
void makeFolder(const QString& path);

// The files written into the GAZO folder (see setup/WorkPlaces.h for where it lies).
inline const QString kKanrenFileName = QStringLiteral("関連付け用画像ファイル.bmp");
inline const QString kKabegamiFileName = QStringLiteral("壁紙用画像ファイル.bmp");

} // namespace duofolio
