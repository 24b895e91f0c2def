// SPDX-License-Identifier: MIT
// Files that other programs write and read back: the AVIF, JPEG XL, HEIF and WebP encoders and
// their reference decoders (libavif-bin, libjxl-tools, libheif-examples, webp), fed source
// pictures that ImageMagick writes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace duofolio::test {

// Runs a program with its arguments; true when it ran and exited with 0. Its output goes to
// *output when given.
bool runTool(const QStringList& command, QString* output = nullptr);

// Source pictures in a folder, written once per folder:
//   src.png      8-bit RGB, 203 x 131, a plasma full of detail
//   src16.png    the same in 16 bits
//   alpha.png    8-bit RGBA, alpha running from opaque to clear down the picture
//   neg.png      src.png negated (a second frame)
//   src420.jpg   a JPEG with 4:2:0 chroma
//   o1.jpg ... o8.jpg  src420.jpg with an EXIF orientation of 1 to 8
//   anim.gif     two frames, src.png and neg.png
void writeSourcePictures(const QString& folder);

// The JPEG with an EXIF APP1 segment giving the orientation, right after its SOI marker.
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation);

// The same file with the brands of its ftyp box saying plain HEIF ("mif1") in place of AVIF: an
// AVIF file that libheif reads as HEIF, its transforms (clap, irot, imir) applied.
QByteArray asPlainHeif(QByteArray avif);

// A picture read back by our own PNG decoder (8-bit premultiplied ARGB; 16 bits rounded to 8).
QImage decodedPng(const QString& path);

} // namespace duofolio::test
