// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the archive unpacker as a RAR, 7z or tar archive: one pass of the
// unpacking helper (a process of its own, here under its limits alone and without the
// fallback tools, for speed) into a private folder below a scratch temp folder, on a disk
// stood in at 16 MiB. Every kept page must be a regular file of the size written, in the flat
// private folder under its number, and a picture name; nothing else may be made there, and
// nothing may be left once the unpacker ends. The helper's own code is not instrumented (it
// is another process): helper_protocol_fuzz covers what the viewer makes of its answers.
// Seeds: fuzz/make_archive_seeds.sh.
#include "base/Error.h"
#include "catalogue/ArchiveUnpacker.h"
#include "catalogue/DiskSpaceGuard.h"
#include "catalogue/FolderRemoval.h"
#include "catalogue/HelperReport.h"
#include "catalogue/ZipCatalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint64_t kDisk = uint64_t(16) << 20;

int archiveFd()
{
    static const int fd = memfd_create("archive-fuzz", 0);
    return fd;
}

const QString& scratch()
{
    static const QString dir = [] {
        char pattern[] = "/tmp/archive-fuzz-XXXXXX";
        if (!mkdtemp(pattern))
            abort();
        return QString::fromLocal8Bit(pattern);
    }();
    return dir;
}

qint64 bytesBelow(const QString& folder)
{
    qint64 used = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        used += it.fileInfo().size();
    }
    return used;
}

// The pages kept (after the pass ended either way) are all that the private folder holds.
void checkPages(const duofolio::ArchiveUnpacker& unpacker)
{
    const QString folder = unpacker.folder();
    for (size_t i = 0; i < unpacker.pages().size(); ++i) {
        const duofolio::UnpackedPage& page = unpacker.pages()[i];
        if (!duofolio::ZipCatalogue::isImageName(page.name)
            || page.file != duofolio::HelperReport::keptPath(folder, int(i), page.name))
            abort();
        struct stat st;
        if (lstat(QFile::encodeName(page.file).constData(), &st) != 0 || !S_ISREG(st.st_mode)
            || st.st_size != page.size)
            abort();
    }
    if (QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size()
        != qsizetype(unpacker.pages().size()))
        abort(); // something beside the pages: a link, a device, a partly written copy
}

// A small disk, so that the checks against the free space are met too.
duofolio::DiskSpaceGuard smallDisk()
{
    return duofolio::DiskSpaceGuard([](const QString&) -> std::optional<uint64_t> {
        const qint64 used = bytesBelow(scratch());
        return duofolio::DiskSpaceGuard::kMargin + (uint64_t(used) >= kDisk ? 0 : kDisk - uint64_t(used));
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = archiveFd();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        abort();
    {
        duofolio::ArchiveUnpacker::Limits limits;
        limits.sandbox = duofolio::UnpackSandbox::Mode::LimitsOnly;
        limits.fallbacks = false;
        limits.idleTimeout = std::chrono::seconds(10);
        duofolio::ArchiveUnpacker unpacker(QStringLiteral("/proc/self/fd/%1").arg(fd), scratch(), limits);
        unpacker.setDiskSpaceGuard(smallDisk());
        try {
            unpacker.run();
        } catch (const duofolio::Error&) {
        }
        checkPages(unpacker);
    }
    if (!duofolio::FolderRemoval::waitForAll(std::chrono::seconds(60)))
        abort();
    if (!QDir(scratch())
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
             .isEmpty())
        abort(); // left behind
    return 0;
}
