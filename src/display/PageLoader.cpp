// SPDX-License-Identifier: MIT
#include "display/PageLoader.h"

#include "base/Error.h"

#include <QFile>
#include <QImageReader>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <exception>

namespace duofolio {

namespace {

Error loadError(const QString& name, const QString& cause)
{
    return Error(QStringLiteral("画像を読み込めません: %1\r\n%2").arg(name, cause));
}

// Page decoding gets a pool of its own, so a display never queues behind the thumbnail
// pass, whose tasks wait for the UI thread.
QThreadPool& pagePool()
{
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    Q_UNUSED(once);
    return pool;
}

// True when a JPEG stops before its end-of-image marker (FF D9): the decoder only warns about
// such a file and fills the missing rows with grey. The segments before the picture's first
// scan are skipped by their lengths, so an embedded preview's own markers are not taken for the
// picture's; once the scan starts, FF D9 can only be the end marker.
bool isCutShortJpeg(QFile& file, const QByteArray& format)
{
    if (format != "jpeg" && format != "jpg")
        return false;
    const qint64 size = file.size();
    const uchar* data = size > 4 ? file.map(0, size) : nullptr;
    if (!data)
        return false;
    bool cutShort = false;
    qint64 pos = 2;
    while (pos + 4 <= size && data[pos] == 0xFF) {
        const uchar marker = data[pos + 1];
        if (marker == 0xFF) { // fill byte
            pos += 1;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // markers without a length
            pos += 2;
            continue;
        }
        if (marker == 0xD9)
            break;
        const qint64 next = pos + 2 + ((qint64(data[pos + 2]) << 8) | data[pos + 3]);
        if (marker == 0xDA) {
            const qint64 from = std::min(next, size);
            cutShort = !QByteArrayView(data + from, size - from).contains(QByteArrayView("\xFF\xD9", 2));
            break;
        }
        pos = next;
    }
    file.unmap(const_cast<uchar*>(data));
    return cutShort;
}

} // namespace

void configureImageLoading()
{
    QImageReader::setAllocationLimit(kDecodeAllocationLimitMb);
}

QSize boundedPageSize(QSize source)
{
    if (source.isEmpty() || (source.width() <= kPageBound.width() && source.height() <= kPageBound.height()))
        return source;
    const double ratio = std::max(
        double(source.width()) / kPageBound.width(), double(source.height()) / kPageBound.height());
    const int w = int(std::lround(source.width() / ratio));
    const int h = int(std::lround(source.height() / ratio));
    return QSize(std::clamp(w, 1, kPageBound.width()), std::clamp(h, 1, kPageBound.height()));
}

QImage loadPage(const QString& path, const QString& shownName)
{
    const QString name = shownName.isEmpty() ? path : shownName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw loadError(name, file.errorString());
    if (file.size() == 0)
        throw loadError(name, QStringLiteral("ファイルが空です"));

    QImageReader reader(&file);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        throw loadError(name, reader.errorString());
    if (isCutShortJpeg(file, format))
        throw loadError(name, QStringLiteral("JPEG データが途中で切れています"));
    file.seek(0);

    const QSize source = reader.size();
    if (source.isValid()) {
        if (qint64(source.width()) * source.height() > kMaxSourcePixels)
            throw loadError(name,
                QStringLiteral("画像が大きすぎます (%1 x %2 ピクセル)")
                    .arg(source.width())
                    .arg(source.height()));
        const QSize target = boundedPageSize(source);
        if (target != source)
            reader.setScaledSize(target);
    }

    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw loadError(name, reader.errorString());
    // A reader that could not tell the size in advance, or ignored the scaled size.
    const QSize bounded = boundedPageSize(image.size());
    if (bounded != image.size()) {
        image = image.scaled(bounded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull())
            throw loadError(name, QStringLiteral("メモリが足りません"));
    }
    // One 8-bit premultiplied format for every page: 16-bit and indexed pictures included.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied)
        throw loadError(name, QStringLiteral("メモリが足りません"));
    return image;
}

PagePictures loadPagesTogether(const std::function<QImage()>& first, const std::function<QImage()>& second)
{
    struct Outcome {
        QImage image;
        std::exception_ptr error;
    };
    const auto attempt = [](const std::function<QImage()>& load) {
        Outcome out;
        try {
            out.image = load();
        } catch (...) {
            out.error = std::current_exception();
        }
        return out;
    };

    QFuture<Outcome> later;
    if (second)
        later = QtConcurrent::run(&pagePool(), attempt, second);
    const Outcome a = attempt(first);
    const Outcome b = second ? later.result() : Outcome {};
    if (a.error)
        std::rethrow_exception(a.error);
    if (b.error)
        std::rethrow_exception(b.error);
    return { a.image, b.image };
}

} // namespace duofolio
