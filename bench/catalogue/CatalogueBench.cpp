// SPDX-License-Identifier: MIT
// Catalogue benchmarks, run by the scripts beside this file. Each measure runs our code and the
// reference tool alternately in the same process and prints the medians and their ratio.
#include "catalogue/FolderWalker.h"
#include "catalogue/Inflater.h"
#include "catalogue/ZipCatalogue.h"
#include "catalogue/ZipReader.h"
#include "setup/ViewerState.h"
#include "ui/ImageListBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>
#include <zlib.h>

using namespace duofolio;

namespace {

double timeMs(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        std::exit(1);
    }
}

// Runs both sides alternately `reps` times after one warm-up each; prints the medians.
void compare(const char* what, const char* theirsName, int reps, const std::function<void()>& ours,
    const std::function<void()>& theirs)
{
    ours();
    theirs();
    std::vector<double> a, b;
    for (int i = 0; i < reps; ++i) {
        a.push_back(timeMs(ours));
        b.push_back(timeMs(theirs));
        std::printf("  run %d: ours %.1f ms, %s %.1f ms\n", i + 1, a.back(), theirsName, b.back());
    }
    std::printf("%s: ours %.1f ms, %s %.1f ms (medians of %d); ratio ours/%s = %.2f\n", what, median(a),
        theirsName, median(b), reps, theirsName, median(a) / median(b));
}

int listing(const QString& tree, int reps)
{
    ImageListBox box;
    box.resize(300, 600);
    box.show();
    int count = 0;
    compare(
        "listing", "find", reps,
        [&] {
            box.clear();
            const QStringList files = FolderWalker::listFiles(tree, buildMaskList(), true);
            box.setItems(files);
            box.setItemIndex(0);
            QCoreApplication::processEvents();
            count = box.count();
        },
        [&] {
            run("find", { tree, "-type", "f" });
        });
    std::printf("listed %d images\n", count);
    return 0;
}

int makePages(const QString& dir, int count)
{
    QDir().mkpath(dir);
    std::vector<QString> distinct;
    for (int k = 0; k < 8; ++k) {
        QImage page(1800, 2560, QImage::Format_RGB32);
        QRandomGenerator rng(uint32_t(k + 1));
        for (int y = 0; y < page.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
            for (int x = 0; x < page.width(); ++x) {
                const int base = ((x / 40 + y / 40 + k) % 7) * 30;
                const int n = int(rng.bounded(20));
                line[x] = qRgb(
                    std::min(255, base + n), std::min(255, base / 2 + n), std::min(255, 200 - base / 2 + n));
            }
        }
        const QString path = dir + QStringLiteral("/distinct%1.jpg").arg(k);
        page.save(path, "JPEG", 90);
        distinct.push_back(path);
    }
    for (int i = 0; i < count; ++i)
        QFile::copy(distinct[size_t(i) % distinct.size()],
            dir + QStringLiteral("/p%1.jpg").arg(i + 1, 3, 10, QChar('0')));
    for (const QString& path : distinct)
        QFile::remove(path);
    return 0;
}

int catalogue(const QString& zip, const QString& work, int reps)
{
    const QString temp = work + "/app/temp";
    const QString scratch = work + "/bsdtar-out";
    int items = 0;
    compare(
        "catalogue", "bsdtar+rm", reps,
        [&] {
            const CatalogueResult r = ZipCatalogue::build(zip, temp);
            if (r.failed()) {
                std::fprintf(stderr, "%s\n", qPrintable(r.error));
                std::exit(1);
            }
            items = int(r.items.size());
        },
        [&] {
            run("sh",
                { "-c",
                    QStringLiteral("mkdir -p '%1' && bsdtar -xf '%2' -C '%1' && rm -rf '%1'")
                        .arg(scratch, zip) });
        });
    std::printf("catalogued %d images\n", items);
    return 0;
}

// The raw compressed bytes of an archive's first entry.
QByteArray rawFirstEntry(const QString& path, uint16_t& method, uint64_t& size)
{
    ZipReader reader;
    reader.open(path);
    const ZipEntry& e = reader.entry(0);
    uint8_t local[30];
    reader.readAt(e.localHeaderOffset, local, 30);
    const uint64_t data
        = e.localHeaderOffset + 30 + (local[26] | (local[27] << 8)) + (local[28] | (local[29] << 8));
    QByteArray raw(qsizetype(e.compressedSize), Qt::Uninitialized);
    reader.readAt(data, raw.data(), size_t(raw.size()));
    method = e.method;
    size = e.size;
    return raw;
}

uint64_t inflateOurs(Inflater::Format format, const QByteArray& raw)
{
    qsizetype pos = 0;
    Inflater inflater(format, [&](uint8_t* buffer, size_t capacity) {
        const size_t n = std::min(capacity, size_t(raw.size() - pos));
        std::memcpy(buffer, raw.constData() + pos, n);
        pos += qsizetype(n);
        return n;
    });
    uint64_t total = 0;
    for (auto chunk = inflater.next(); !chunk.empty(); chunk = inflater.next())
        total += chunk.size();
    return total;
}

uint64_t inflateZlib(const QByteArray& raw)
{
    z_stream z {};
    inflateInit2(&z, -15);
    std::vector<uint8_t> out(256 * 1024);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    z.avail_in = uInt(raw.size());
    uint64_t total = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        rc = inflate(&z, Z_NO_FLUSH);
        total += out.size() - z.avail_out;
    }
    inflateEnd(&z);
    return total;
}

int inflateBench(const QString& d64Zip, const QString& deflateZip, int reps)
{
    uint16_t m64 = 0, m8 = 0;
    uint64_t size64 = 0, size8 = 0;
    const QByteArray d64 = rawFirstEntry(d64Zip, m64, size64);
    const QByteArray d8 = rawFirstEntry(deflateZip, m8, size8);
    std::printf("data %.1f MB; Deflate64 (method %d) %.1f MB, Deflate (method %d) %.1f MB\n",
        double(size64) / 1e6, m64, double(d64.size()) / 1e6, m8, double(d8.size()) / 1e6);
    if (inflateOurs(Inflater::Format::Deflate64, d64) != size64 || inflateZlib(d8) != size8)
        return 1;
    compare(
        "inflate", "zlib", reps, [&] { inflateOurs(Inflater::Format::Deflate64, d64); },
        [&] { inflateZlib(d8); });
    const double ours8 = timeMs([&] { inflateOurs(Inflater::Format::Deflate, d8); });
    std::printf("(our inflater on the Deflate stream: %.1f ms)\n", ours8);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString cmd = a.value(1);
    if (cmd == "listing" && a.size() >= 3)
        return listing(a[2], a.value(3, "7").toInt());
    if (cmd == "make-pages" && a.size() >= 4)
        return makePages(a[2], a[3].toInt());
    if (cmd == "catalogue" && a.size() >= 4)
        return catalogue(a[2], a[3], a.value(4, "5").toInt());
    if (cmd == "inflate" && a.size() >= 4)
        return inflateBench(a[2], a[3], a.value(4, "5").toInt());
    std::fprintf(stderr,
        "usage: bench_catalogue listing TREE [reps] | make-pages DIR COUNT | catalogue ZIP WORK [reps]"
        " | inflate D64.zip DEFLATE.zip [reps]\n");
    return 2;
}
