// SPDX-License-Identifier: MIT
#include "display/DecodeSupport.h"

#include "display/ExifOrientation.h"
#include "display/PictureMemory.h"

#include <QCoreApplication>
#include <QtEndian>
#include <algorithm>

namespace duofolio {

QString cutShortCause(const char* format)
{
    return QCoreApplication::translate("PictureDecoder", "%1 データが途中で切れています")
        .arg(QLatin1String(format));
}

QString damagedCause(const char* format, const QString& message)
{
    return QCoreApplication::translate("PictureDecoder", "%1 データが壊れています (%2)")
        .arg(QLatin1String(format), message);
}

QString outOfMemoryCause()
{
    return QCoreApplication::translate("PictureDecoder", "メモリが足りません");
}

void throwIfAbandoned(const DecodeControl& control)
{
    if (control.abandoned && control.abandoned->load(std::memory_order_relaxed))
        throw DecodeAbandoned {};
}

FitRule storedFit(const FitRule& fit, int orientation)
{
    if (orientation == 1)
        return fit;
    return [fit, orientation](QSize stored) {
        const QSize up = ExifOrientation::uprightSize(stored, orientation);
        return ExifOrientation::uprightSize(fit(up), orientation);
    };
}

QImage turnedUpright(QImage stored, int orientation)
{
    if (orientation == 1)
        return stored;
    QImage image = ExifOrientation::upright(stored, orientation);
    if (image.isNull())
        throw DecodeFailure { outOfMemoryCause() };
    return image;
}

RowSink::RowSink(QSize source, QSize target)
    : mSource(source)
{
    if (target == source)
        mWhole = newPicture(source, QImage::Format_ARGB32_Premultiplied);
    else
        mScaler = std::make_unique<DownScaler>(source, target);
}

bool RowSink::isValid() const
{
    return mScaler ? mScaler->isValid() : !mWhole.isNull();
}

uchar* RowSink::next(int count, qsizetype* stride)
{
    mCount = std::min(count, mSource.height() - mRow);
    if (!mScaler) {
        *stride = mWhole.bytesPerLine();
        return mWhole.scanLine(mRow);
    }
    mRows.resize(size_t(mSource.width()) * size_t(std::max(mCount, 1)));
    *stride = qsizetype(mSource.width()) * 4;
    return reinterpret_cast<uchar*>(mRows.data());
}

void RowSink::done()
{
    if (mScaler) {
        for (int i = 0; i < mCount; ++i)
            mScaler->addRow(mRows.data() + size_t(i) * size_t(mSource.width()));
    }
    mRow += mCount;
    mCount = 0;
}

QImage RowSink::take()
{
    return mScaler ? mScaler->take() : std::move(mWhole);
}

void premultipliedFromRgba(const uchar* rgba, QRgb* out, int count)
{
    for (int i = 0; i < count; ++i, rgba += 4) {
        const uint a = rgba[3];
        if (a == 255) {
            out[i] = qRgb(rgba[0], rgba[1], rgba[2]);
        } else {
            // (x * a + 127) / 255, exactly, as Qt premultiplies.
            const auto mul = [a](uint x) {
                const uint t = x * a + 128;
                return (t + (t >> 8)) >> 8;
            };
            out[i] = qRgba(int(mul(rgba[0])), int(mul(rgba[1])), int(mul(rgba[2])), int(a));
        }
    }
}

namespace {

// The boxes that stand at the top level of AVIF, HEIF and JPEG XL files: a box past the end
// says the file was cut only when the walk has not strayed into the middle of a box whose size
// was wrong (and so met a "box" of no such type).
bool isTopLevelBox(QByteArrayView type)
{
    for (const char* known : { "ftyp", "meta", "mdat", "moov", "free", "skip", "uuid", "wide", "idat", "JXL ",
             "jxlc", "jxlp", "jxll", "jxli", "jbrd", "Exif", "xml ", "brob" }) {
        if (type == QByteArrayView(known, 4))
            return true;
    }
    return false;
}

} // namespace

bool boxesRunPastEnd(QByteArrayView bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8)
            return true; // a box header cut in two
        const auto* p = reinterpret_cast<const uchar*>(bytes.data() + at);
        if (!isTopLevelBox(bytes.sliced(at + 4, 4)))
            return false; // damaged, not cut: the library says how
        quint64 size = qFromBigEndian<quint32>(p);
        qsizetype header = 8;
        if (size == 1) {
            if (bytes.size() - at < 16)
                return true;
            size = qFromBigEndian<quint64>(p + 8);
            header = 16;
        } else if (size == 0) {
            return false; // the last box, running to the end
        }
        if (size < quint64(header))
            return false; // damaged, not cut: the library says how
        if (size > quint64(bytes.size() - at))
            return true;
        at += qsizetype(size);
    }
    return false;
}

bool riffRunsPastEnd(QByteArrayView bytes)
{
    if (bytes.size() < 8)
        return true;
    const quint32 size = qFromLittleEndian<quint32>(bytes.data() + 4);
    return quint64(size) + 8 > quint64(bytes.size());
}

} // namespace duofolio
