// SPDX-License-Identifier: MIT
// Page display benchmarks (never run as tests):
//  1. showing a spread of two 1800 x 2560 JPEG pages, from setting the selection to the composed
//     picture in the viewer, read and decoded (no pages kept) and from pages kept in memory,
//     against djpeg decoding the same two files one after the other;
//  2. composing two 7680 x 4320 pages, against a row-by-row memcpy of the same bytes;
//  3. peak memory while showing a spread of two 7680 x 4320 pages, against the bytes of the two
//     pages and the spread (measured in a child process of its own);
//  4. one paint of a 15360 x 4320 spread at best fit into a 1600 x 900 viewer, and one pan step
//     at scale 1.
// Usage: bench_display [work folder] [repetitions]
#include "display/PageCache.h"
#include "display/PageLoader.h"
#include "display/PageModel.h"
#include "display/SpreadComposer.h"
#include "display/window/ImageViewer.h"
#include "setup/ViewerState.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"
#include "ui/TrackBar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace duofolio;

namespace {

int gReps = 9;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F> double medianMs(F&& f, int reps = gReps)
{
    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// A scan-like page: gradients, shapes and grain, so the JPEG has a realistic size.
QImage pageLike(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, QColor::fromHsv(seed * 70 % 360, 80, 240));
    gradient.setColorAt(1, QColor::fromHsv(seed * 70 % 360 + 40, 160, 90));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(seed);
    for (int i = 0; i < 400; ++i) {
        painter.setPen(QColor::fromRgb(random.generate()));
        painter.drawEllipse(
            random.bounded(w), random.bounded(h), random.bounded(w / 4), random.bounded(h / 4));
    }
    painter.end();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int grain = int(random.bounded(17)) - 8;
            row[x] = qRgb(std::clamp(qRed(row[x]) + grain, 0, 255),
                std::clamp(qGreen(row[x]) + grain, 0, 255), std::clamp(qBlue(row[x]) + grain, 0, 255));
        }
    }
    return image;
}

QString ensureJpeg(const QString& dir, const QString& name, int w, int h, int seed)
{
    const QString path = dir + "/" + name;
    if (!QFile::exists(path))
        pageLike(w, h, seed).save(path, "jpg", 90);
    return path;
}

void prepareForm(TForm1& form, const QStringList& items)
{
    form.st.pageMode = kModeR;
    form.st.pageStep = 2;
    form.st.habaTaka = kArrangeW;
    form.st.filOrZip = kFolder;
    form.ListBox1->setItems(items);
    form.tbrPage->setMax(items.size() - 1);
}

void benchSpreadDisplay(const QString& dir)
{
    const QString a = ensureJpeg(dir, "page-a.jpg", 1800, 2560, 1);
    const QString b = ensureJpeg(dir, "page-b.jpg", 1800, 2560, 2);
    TForm1 form;
    prepareForm(form, { a, b });
    int next = 0;
    const auto turn = [&] {
        form.ListBox1->setItemIndex(next);
        next = 1 - next;
    };
    // Both pages kept in memory after the first display: composition only.
    const double kept = medianMs(turn);
    // No pages kept: every display reads and decodes both files.
    form.pages->cache().setBudget(0);
    const double ours = medianMs(turn);
    const auto djpeg = [](const QString& file) {
        QProcess p;
        p.start("djpeg", { "-outfile", "/dev/null", file });
        p.waitForFinished(-1);
    };
    const double theirs = medianMs([&] {
        djpeg(a);
        djpeg(b);
    });
    std::printf("spread of two 1800x2560 JPEGs, read and decoded: %.1f ms; djpeg of both, one after the "
                "other: %.1f ms; ratio %.2f\n",
        ours, theirs, ours / theirs);
    std::printf("  the same spread from pages kept in memory: %.1f ms; ratio %.2f\n", kept, kept / theirs);
}

void benchComposition()
{
    QImage right(7680, 4320, QImage::Format_ARGB32_Premultiplied);
    QImage left(7680, 4320, QImage::Format_ARGB32_Premultiplied);
    right.fill(Qt::red);
    left.fill(Qt::blue);
    const double compose = medianMs([&] { composeSpread(right, left, kModeR, kArrangeW); });
    const auto copyRows = [&](QImage& out) {
        for (int y = 0; y < 4320; ++y) {
            std::memcpy(out.scanLine(y), left.constScanLine(y), 7680 * 4);
            std::memcpy(out.scanLine(y) + 7680 * 4, right.constScanLine(y), 7680 * 4);
        }
    };
    const double fresh = medianMs([&] {
        QImage out(15360, 4320, QImage::Format_ARGB32_Premultiplied);
        copyRows(out);
    });
    QImage reused(15360, 4320, QImage::Format_ARGB32_Premultiplied);
    const double warm = medianMs([&] { copyRows(reused); });
    QImage shorter(7680, 2160, QImage::Format_ARGB32_Premultiplied);
    shorter.fill(Qt::green);
    const double enlarged = medianMs([&] { composeSpread(right, shorter, kModeR, kArrangeH); }, 3);
    std::printf("compose two 7680x4320 pages: %.1f ms; row memcpy into a new picture: %.1f ms (ratio %.2f); "
                "into a reused one: %.1f ms (ratio %.2f)\n",
        compose, fresh, compose / fresh, warm, compose / warm);
    std::printf("compose H, 7680x2160 enlarged beside 7680x4320 (23040x4320): %.1f ms\n", enlarged);
}

long statusKb(const char* key)
{
    QFile file("/proc/self/status");
    file.open(QIODevice::ReadOnly);
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// In a child process: the peak resident size over the display, against its pictures' bytes.
int peakChild(const QString& a, const QString& b)
{
    TForm1 form;
    prepareForm(form, { a, b });
    const long before = statusKb("VmRSS:");
    // The high-water mark cannot be reset, so the start is the resident size just before.
    form.ListBox1->setItemIndex(0);
    const long peak = statusKb("VmHWM:");
    const double pictures = (2.0 * 7680 * 4320 * 4 + 15360.0 * 4320 * 4) / 1024;
    std::printf("peak memory over a 7680x4320 spread display: %.0f MiB above the start; pages + spread %.0f "
                "MiB; ratio %.2f\n",
        (peak - before) / 1024.0, pictures / 1024, (peak - before) / pictures);
    form.ListBox1->setItemIndex(1); // the next spread, while the viewer still holds the first
    const long second = statusKb("VmHWM:");
    std::printf("  next spread while the first is shown: %.0f MiB above the start; ratio %.2f to pages + "
                "spread\n",
        (second - before) / 1024.0, (second - before) / pictures);
    return 0;
}

void benchPeak(const QString& dir, const QString& self)
{
    const QString a = ensureJpeg(dir, "big-a.jpg", 7680, 4320, 3);
    const QString b = ensureJpeg(dir, "big-b.jpg", 7680, 4320, 4);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(self, { "--peak", a, b });
    child.waitForFinished(-1);
}

void benchPaint()
{
    ImageViewer viewer;
    viewer.setFrameShape(QFrame::NoFrame);
    viewer.resize(1600, 900);
    viewer.show();
    QApplication::processEvents();
    QImage spread = pageLike(15360, 4320, 5).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    viewer.setBitmap(spread);
    viewer.bestFit();
    QElapsedTimer t;
    t.start();
    viewer.viewport()->repaint();
    const double first = t.nsecsElapsed() / 1e6;
    const double again = medianMs([&] { viewer.viewport()->repaint(); });
    std::printf(
        "paint 15360x4320 at best fit (scale %.4f) into 1600x900: first %.1f ms (with the reduction), "
        "then %.2f ms\n",
        viewer.bitmapScale(), first, again);

    viewer.setBitmapScale(1.0f);
    viewer.viewport()->repaint();
    const double full = medianMs([&] { viewer.viewport()->repaint(); });
    int direction = 1;
    const double pan = medianMs(
        [&] {
            viewer.scrollBy(float(12 * direction), 7.0f * direction);
            direction = -direction;
            QApplication::processEvents();
        },
        101);
    std::printf("scale 1: full repaint of 1600x900 %.2f ms; one pan step (12, 7) %.2f ms\n", full, pan);

    viewer.setBitmapScale(0.5f);
    viewer.viewport()->repaint();
    const double halfPan = medianMs(
        [&] {
            viewer.scrollBy(float(12 * direction), 7.0f * direction);
            direction = -direction;
            QApplication::processEvents();
        },
        101);
    std::printf("scale 0.5: one pan step %.2f ms\n", halfPan);
}

} // namespace

int main(int argc, char** argv)
{
    configureImageLoading();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "--peak")
        return peakChild(args[2], args[3]);

    QTemporaryDir scratch;
    const QString dir = args.size() > 1 ? args[1] : scratch.path();
    QDir().mkpath(dir);
    if (args.size() > 2)
        gReps = std::max(1, args[2].toInt());
    benchSpreadDisplay(dir);
    benchComposition();
    benchPeak(dir, QCoreApplication::applicationFilePath());
    benchPaint();
    return 0;
}
