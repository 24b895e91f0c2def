// SPDX-License-Identifier: MIT
// Thumbnail strip benchmarks (never run as tests):
//  1. a full pass of ten thumbnails from ten 6000 x 4000 JPEGs, against vipsthumbnail making
//     the same ten 80 x 80 thumbnails in the same run, for files with and without EXIF
//     thumbnails;
//  2. the longest stall of the UI thread's event loop while the window runs a pass.
// Usage: bench_thumbs [work folder] [repetitions]
#include "thumbs/ThumbPass.h"
#include "thumbs/ThumbnailLoader.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"
#include "unit/thumbs/ExifFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace duofolio;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A photo-like picture: smooth gradients with some grain, so the JPEG is of a camera's size.
QImage photo(int seed)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, kWidth, kHeight);
    gradient.setColorAt(0, QColor::fromHsv((seed * 36) % 360, 200, 230));
    gradient.setColorAt(1, QColor::fromHsv((seed * 36 + 150) % 360, 160, 90));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QRandomGenerator random(quint32(seed + 1));
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int grain = int(random.bounded(24u)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    return image;
}

// Ten plain JPEGs and the same ten with a 160 x 120 EXIF thumbnail; made once.
void makeFiles(const QString& folder, QStringList& plain, QStringList& exif)
{
    QDir().mkpath(folder + "/plain");
    QDir().mkpath(folder + "/exif");
    for (int n = 0; n < 10; ++n) {
        plain << QStringLiteral("%1/plain/p%2.jpg").arg(folder).arg(n);
        exif << QStringLiteral("%1/exif/p%2.jpg").arg(folder).arg(n);
        if (QFile::exists(plain.back()) && QFile::exists(exif.back()))
            continue;
        const QImage picture = photo(n);
        picture.save(plain.back(), "JPEG", 90);
        QFile in(plain.back());
        in.open(QIODevice::ReadOnly);
        QByteArray small;
        {
            QBuffer buffer(&small);
            buffer.open(QIODevice::WriteOnly);
            picture.scaled(160, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(&buffer, "JPEG", 85);
        }
        QFile out(exif.back());
        out.open(QIODevice::WriteOnly);
        out.write(test::jpegWithExif(in.readAll(), test::tiffWithThumbnail(small)));
        std::fprintf(stderr, "made %s\n", qPrintable(exif.back()));
    }
}

double processCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double childrenCpuMs()
{
    rusage r {};
    getrusage(RUSAGE_CHILDREN, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

struct Timing {
    double wallMs;
    double cpuMs;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One pass of ten slots through the pass runner, start to last hand-over.
Timing passTiming(const QStringList& files)
{
    ThumbPass pass;
    QEventLoop loop;
    QObject::connect(&pass, &ThumbPass::finished, &loop, &QEventLoop::quit);
    std::vector<ThumbPass::SlotLoad> loads;
    for (const QString& file : files)
        loads.push_back([file] { return ThumbnailLoader::fromFile(file); });
    QElapsedTimer timer;
    const double cpu = processCpuMs();
    timer.start();
    pass.start(std::move(loads));
    loop.exec();
    return { timer.nsecsElapsed() / 1e6, processCpuMs() - cpu };
}

Timing vipsTiming(const QStringList& files, const QString& outFolder)
{
    QDir(outFolder).removeRecursively();
    QDir().mkpath(outFolder);
    QStringList args { "-s", "80x80", "-o", outFolder + "/%s.jpg" };
    args += files;
    QElapsedTimer timer;
    const double cpu = childrenCpuMs();
    timer.start();
    const int rc = QProcess::execute("vipsthumbnail", args);
    const double ms = timer.nsecsElapsed() / 1e6;
    return rc == 0 ? Timing { ms, childrenCpuMs() - cpu } : Timing { -1, -1 };
}

// Longest gap between two turns of the UI thread's event loop while the window draws the
// strip (a zero-interval timer ticks on every turn), including the command's own call.
double stallMs(TForm1& form, const QStringList& files)
{
    form.thumHajimeSet();
    form.st.filOrZip = kFolder;
    form.ListBox1->setItems(files);
    auto* pass = form.findChild<ThumbPass*>();
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed(), worst = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    probe.start();
    QCoreApplication::processEvents();
    last = clock.nsecsElapsed();
    form.ThumHyoj(); // shows the strip and starts the pass
    const qint64 afterCall = clock.nsecsElapsed();
    worst = std::max(worst, afterCall - last);
    pass = form.findChild<ThumbPass*>();
    while (pass && pass->isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    probe.stop();
    return worst / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder
        = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath() + "/duofolio-bench-thumbs";
    const int reps = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QStringList plain, exif;
    makeFiles(folder, plain, exif);

    std::printf("ten 6000x4000 JPEGs, %d runs each, median wall time; %d threads\n", reps,
        QThread::idealThreadCount());
    std::printf("%-22s %12s %12s %7s %12s %12s %7s\n", "files", "ours wall", "vips wall", "ratio", "ours cpu",
        "vips cpu", "ratio");
    for (const auto& [name, files] :
        { std::pair { "with EXIF thumbnail", exif }, std::pair { "without", plain } }) {
        std::vector<double> oursWall, vipsWall, oursCpu, vipsCpu;
        for (int r = 0; r < reps; ++r) {
            const Timing o = passTiming(files), v = vipsTiming(files, folder + "/vips-out");
            oursWall.push_back(o.wallMs);
            oursCpu.push_back(o.cpuMs);
            vipsWall.push_back(v.wallMs);
            vipsCpu.push_back(v.cpuMs);
        }
        const double ow = median(oursWall), vw = median(vipsWall), oc = median(oursCpu), vc = median(vipsCpu);
        std::printf("%-22s %9.1f ms %9.1f ms %7.3f %9.1f ms %9.1f ms %7.3f\n", name, ow, vw,
            vw > 0 ? ow / vw : 0.0, oc, vc, vc > 0 ? oc / vc : 0.0);
    }

    std::vector<double> one;
    for (int r = 0; r < 20; ++r) {
        QElapsedTimer timer;
        timer.start();
        ThumbnailLoader::fromFile(exif[r % 10]);
        one.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("one EXIF thumbnail read + decode, one thread: %.2f ms median\n", median(one));

    TForm1 form;
    form.show(); // start-up makes the strip's controls
    if (!form.thumImages[0]) {
        form.thumHajimeSet();
        form.CreateImageControl();
    }
    {
        // The same probe with no pass running: what the machine itself costs the event loop.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, worst = 0;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            worst = std::max(worst, now - last);
            last = now;
        });
        probe.start();
        last = clock.nsecsElapsed();
        while (clock.elapsed() < 3000)
            QCoreApplication::processEvents();
        std::printf("longest event-loop stall over 3 s with no pass running: %.2f ms\n", worst / 1e6);
    }
    for (const auto& [name, files] :
        { std::pair { "with EXIF thumbnail", exif }, std::pair { "without", plain } }) {
        std::vector<double> stalls;
        for (int r = 0; r < reps; ++r)
            stalls.push_back(stallMs(form, files));
        std::printf("longest UI-thread stall during a window pass, %s: median %.2f ms, worst %.2f ms\n", name,
            median(stalls), *std::max_element(stalls.begin(), stalls.end()));
    }
    return 0;
}
