// SPDX-License-Identifier: MIT
// The spread plan's benchmark, run by run.sh beside this file: a ZIP archive listed and checked
// as the viewer opens one, with the plan (every page's size read from its headers as the check
// inflates it, the plan made with a wide page alone) and without it (no size read, the plain
// pairing), alternately in one process; prints the medians and their ratio.
#include "catalogue/SourceHooks.h"
#include "catalogue/ZipSource.h"
#include "display/PageModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace duofolio;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Pages of 850 x 1200 (every 25th 1700 x 1200, a two-page picture) of noise over a gradient,
// JPEG at quality 85: about the weight of a scanned page at a phone's resolution.
int makePages(const QString& folder, int count)
{
    QDir().mkpath(folder);
    QRandomGenerator random(24);
    for (int i = 0; i < count; ++i) {
        QImage page(i % 25 == 24 ? 1700 : 850, 1200, QImage::Format_RGB32);
        for (int y = 0; y < page.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
            for (int x = 0; x < page.width(); ++x)
                row[x] = qRgb((x + i) & 255, (y + random.bounded(32)) & 255, (x ^ y) & 255);
        }
        if (!page.save(QStringLiteral("%1/p%2.jpg").arg(folder).arg(i, 4, 10, QLatin1Char('0')), "JPEG", 85))
            return 1;
    }
    return 0;
}

// Opens the archive as the viewer does (list, then the check in the background) and waits for
// the check's end; with the plan, every page's size is then known and the plan made.
double listOnce(const QString& zip, const QString& temp, bool withPlan, int* wide)
{
    QElapsedTimer timer;
    timer.start();
    SourceHooks hooks;
    hooks.readPageSizes = withPlan;
    auto book = std::make_shared<ZipSource>(zip, temp, hooks);
    PageModel model;
    model.setPageMode(kModeR);
    model.setSpreadOptions({ false, withPlan });
    book->list();
    book->checkListed();
    model.setBook(book);
    model.setListed(book->names());
    model.setNames(book->names());
    QEventLoop loop;
    QObject::connect(book.get(), &PageSource::ended, &loop, &QEventLoop::quit);
    book->start();
    if (!book->hasEnded())
        loop.exec();
    QCoreApplication::processEvents(); // the sizes' last report, and the plan made from it
    model.select(0);
    *wide = 0;
    for (const Spread& spread : model.plan().spreads())
        *wide += spread.pages == 1 ? 1 : 0;
    return double(timer.nsecsElapsed()) / 1e6;
}

int listing(const QString& zip, const QString& temp, int reps)
{
    int wide = 0;
    listOnce(zip, temp, true, &wide); // warm-up: the archive in the page cache
    listOnce(zip, temp, false, &wide);
    std::vector<double> with, without;
    for (int i = 0; i < reps; ++i) {
        // Alternately first, so that neither side always follows the other.
        const bool planFirst = i % 2 == 0;
        int alone = 0, none = 0;
        double a = 0, b = 0;
        if (planFirst) {
            a = listOnce(zip, temp, true, &alone);
            b = listOnce(zip, temp, false, &none);
        } else {
            b = listOnce(zip, temp, false, &none);
            a = listOnce(zip, temp, true, &alone);
        }
        with.push_back(a);
        without.push_back(b);
        wide = alone;
        std::printf(
            "  run %d: with the plan %.1f ms (%d pages alone), without %.1f ms\n", i + 1, a, alone, b);
    }
    std::printf("listing and checking %s: with the plan %.1f ms, without %.1f ms (medians of %d); "
                "ratio with/without = %.3f; %d pages alone in the plan\n",
        qPrintable(zip), median(with), median(without), reps, median(with) / median(without), wide);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.value(1) == "make-pages" && a.size() >= 4)
        return makePages(a[2], a[3].toInt());
    if (a.value(1) == "listing" && a.size() >= 4)
        return listing(a[2], a[3], a.value(4, "9").toInt());
    std::fprintf(stderr, "usage: bench_spread make-pages DIR COUNT | listing ZIP TEMP [reps]\n");
    return 2;
}
