// SPDX-License-Identifier: MIT
#include "display/PageLoader.h"

#include "base/Error.h"
#include "display/FileBytes.h"
#include "display/ReadAhead.h"

#include <QFile>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <exception>

namespace duofolio {

namespace {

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

int pageDecodeThreads()
{
    static const int threads
        = std::clamp((QThread::idealThreadCount() - 1 - ReadAhead::defaultThreads()) / 2, 1, 8);
    return threads;
}

QImage loadPage(const QString& path, const QString& shownName)
{
    return loadPage(path, shownName, DecodeControl { pageDecodeThreads(), nullptr });
}

QImage loadPage(const QString& path, const QString& shownName, const DecodeControl& control)
{
    const QString name = shownName.isEmpty() ? path : shownName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw pictureError(name, file.errorString());
    if (file.size() == 0)
        throw pictureError(name, QStringLiteral("ファイルが空です"));
    const FileBytes bytes(file);
    if (!bytes.isComplete())
        throw pictureError(name, file.errorString());
    return decodePicture(bytes.view(), name, boundedPageSize, kOrientationInData, control);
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
