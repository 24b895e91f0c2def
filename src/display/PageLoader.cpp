// SPDX-License-Identifier: MIT
#include "display/PageLoader.h"

#include "base/Error.h"
#include "base/Runner.h"
#include "display/FileBytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <atomic>
#include <cmath>
#include <exception>

namespace duofolio {

namespace {

// The second page of a display is decoded by a runner of its own, at the UI thread's
// priority (the window waits for it), so it never queues behind background work.
Runner& pageRunner()
{
    static Runner runner(1, Runner::Normal);
    return runner;
}

// Page decodes under way in the process, each counted for as long as it runs.
std::atomic_int pageDecodesRunning { 0 };

struct CountedDecode {
    CountedDecode() { ++pageDecodesRunning; }
    ~CountedDecode() { --pageDecodesRunning; }
    CountedDecode(const CountedDecode&) = delete;
    CountedDecode& operator=(const CountedDecode&) = delete;
};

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

int pageDecodeThreadsFor(int cores, int otherDecodes)
{
    return std::clamp(cores - std::max(0, otherDecodes), 1, 8);
}

int pageDecodeThreads()
{
    return pageDecodeThreadsFor(Runner::idealThreads(), pageDecodesRunning.load());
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
        throw pictureError(name, QCoreApplication::translate("PictureDecoder", "ファイルが空です"));
    const FileBytes bytes(file);
    if (!bytes.isComplete())
        throw pictureError(name, file.errorString());
    const CountedDecode counted;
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

    std::future<Outcome> later;
    if (second)
        later = pageRunner().run<Outcome>([&] { return attempt(second); });
    const Outcome a = attempt(first);
    const Outcome b = second ? later.get() : Outcome {};
    if (a.error)
        std::rethrow_exception(a.error);
    if (b.error)
        std::rethrow_exception(b.error);
    return { a.image, b.image };
}

} // namespace duofolio
