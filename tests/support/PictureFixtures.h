// SPDX-License-Identifier: MIT
// Pictures for the loader tests: the conformance files that Debian packages ship, and writers
// for what those files do not cover (enlarged copies of a PNG in its own colour type and bit
// depth, large flat JPEGs written row by row, damaged copies).
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace duofolio::test {

// PngSuite, as golang-1.19-src ships it (every PNG colour type and bit depth, interlaced and
// not), and Go's own image test files beside it (damaged PNGs, JPEG and GIF variants).
QString pngSuiteDir();
QString goImageDir(); // .../src/image: png/testdata/ and testdata/
QStringList pngSuiteFiles(); // file names in pngSuiteDir(), sorted

QByteArray readFile(const QString& path);

// A picture as another program decodes it at full size, as 8-bit premultiplied ARGB: the
// reference the loaders' results are held against. PNGs go through ImageMagick, other formats
// through Qt's readers.
QImage referenceDecode(const QByteArray& bytes);

// The largest difference of one channel between two pictures of the same size, and the mean
// difference per channel; a size mismatch gives 255.
struct Difference {
    int largest = 0;
    double mean = 0;
};
Difference difference(const QImage& a, const QImage& b);

// The PNG with each pixel repeated across and down, written by libpng in the original's colour
// type, bit depth, palette, transparency and interlacing.
QByteArray enlargePng(const QByteArray& png, int across, int down);
// The PNG with a chunk inserted before the first IDAT; its CRC is broken on request.
QByteArray withPngChunk(
    const QByteArray& png, const QByteArray& type, const QByteArray& data, bool goodCrc = true);
// The PNG with the size in its IHDR chunk replaced (and the chunk's CRC made to match).
QByteArray withPngSize(const QByteArray& png, QSize size);
// Where the first chunk of the type starts (its length field), or -1.
qsizetype pngChunkAt(const QByteArray& png, const QByteArray& type);

// A JPEG of one colour written row by row, so large sizes cost little memory.
QByteArray flatJpeg(QSize size, QColor colour, bool progressive = false);
// The JPEG with the size in its frame header replaced.
QByteArray withJpegSize(const QByteArray& jpeg, QSize size);
// Where the first scan's data begins (after the SOS header), or -1.
qsizetype jpegScanStart(const QByteArray& jpeg);

// A picture full of detail, so that a cut or a change in its data shows.
QImage noisePicture(QSize size, int seed);
QByteArray encoded(const QImage& image, const char* format, int quality = -1);

} // namespace duofolio::test
