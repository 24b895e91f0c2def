// SPDX-License-Identifier: MIT
// Times the one pass that opens a RAR, 7z or tar book (ArchiveUnpacker::run: the sandboxed
// helper writing every page to the private folder) against `bsdtar -xf` of the same archive
// into an empty folder, in turns within one run, and prints the medians and their ratio.
// With "close", times the end of an unpacked book instead: how long the unpacker's end holds
// its caller (the window's close waits that long) and how long until its private folder is
// gone, against `rm -rf` of the same tree.
//
//     bench_unpack REPETITIONS ARCHIVE...
//     bench_unpack close ARCHIVE
#include "base/Error.h"
#include "catalogue/ArchiveUnpacker.h"
#include "catalogue/FolderRemoval.h"
#include "catalogue/UnpackSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds of one pass into a fresh temp folder; the pages' count in `pages`.
double timeUnpacker(const QString& archive, const QString& work, int& pages)
{
    duofolio::ArchiveUnpacker unpacker(archive, work + QStringLiteral("/temp"));
    QElapsedTimer timer;
    timer.start();
    unpacker.run();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    pages = int(unpacker.pages().size());
    return ms;
}

double timeBsdtar(const QString& archive, const QString& work)
{
    const QString into = work + QStringLiteral("/bsdtar");
    QDir().mkpath(into);
    QElapsedTimer timer;
    timer.start();
    const int code = QProcess::execute(
        QStringLiteral("bsdtar"), { QStringLiteral("-xf"), archive, QStringLiteral("-C"), into });
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (code != 0)
        std::fprintf(stderr, "bsdtar -xf %s failed (%d)\n", qPrintable(archive), code);
    return ms;
}

// The end of an unpacked book: the unpacker's destructor (what the window's close waits for),
// then the background removal, against rm -rf of a second unpacking's folder.
int timeClose(const QString& archive)
{
    QTemporaryDir work;
    int pages = 0;
    QString folder;
    double held = 0, gone = 0, rm = 0;
    {
        auto* unpacker = new duofolio::ArchiveUnpacker(archive, work.path() + QStringLiteral("/temp"));
        unpacker->run();
        pages = int(unpacker->pages().size());
        folder = unpacker->folder();
        QElapsedTimer timer;
        timer.start();
        delete unpacker;
        held = double(timer.nsecsElapsed()) / 1e6;
        duofolio::FolderRemoval::waitForAll(std::chrono::minutes(10));
        gone = double(timer.nsecsElapsed()) / 1e6;
    }
    {
        duofolio::ArchiveUnpacker unpacker(archive, work.path() + QStringLiteral("/temp2"));
        unpacker.run();
        const QString copy = work.path() + QStringLiteral("/tree");
        QDir().rename(unpacker.folder(), copy);
        QElapsedTimer timer;
        timer.start();
        QProcess::execute(QStringLiteral("rm"), { QStringLiteral("-rf"), copy });
        rm = double(timer.nsecsElapsed()) / 1e6;
    }
    std::printf("close after %d pages: the caller held %.1f ms; folder gone after %.1f ms; rm -rf %.1f ms "
                "(ratio %.2f)\n",
        pages, held, gone, rm, rm > 0 ? gone / rm : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    std::printf("%s\n", qPrintable(duofolio::UnpackSandbox::describe(
                             duofolio::UnpackSandbox::probe(duofolio::UnpackSandbox::helperBesideProgram()))));
    if (args.size() == 3 && args[1] == QLatin1String("close")) {
        try {
            return timeClose(QFileInfo(args[2]).absoluteFilePath());
        } catch (const duofolio::Error& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_unpack REPETITIONS ARCHIVE...\n");
        return 2;
    }
    const int repetitions = std::max(1, args[1].toInt());
    std::printf(
        "%-28s %6s %9s %12s %12s %7s\n", "archive", "pages", "MiB", "unpacker ms", "bsdtar ms", "ratio");
    for (qsizetype a = 2; a < args.size(); ++a) {
        const QString archive = QFileInfo(args[a]).absoluteFilePath();
        std::vector<double> ours, theirs;
        int pages = 0;
        try {
            for (int r = 0; r < repetitions; ++r) {
                // In turns, the order swapped each time, each into an empty folder of its own.
                for (int turn = 0; turn < 2; ++turn) {
                    QTemporaryDir work;
                    if ((turn + r) % 2 == 0)
                        ours.push_back(timeUnpacker(archive, work.path(), pages));
                    else
                        theirs.push_back(timeBsdtar(archive, work.path()));
                }
            }
        } catch (const duofolio::Error& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        const double mine = median(ours), bsdtar = median(theirs);
        std::printf("%-28s %6d %9.1f %12.1f %12.1f %7.2f\n", qPrintable(QFileInfo(archive).fileName()), pages,
            double(QFileInfo(archive).size()) / (1 << 20), mine, bsdtar, bsdtar > 0 ? mine / bsdtar : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
