// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the ZIP reader as an archive: open it, check that its entries do not
// overlap, look entries up, read them as streams, and extract a few into a scratch folder,
// checking that every copy stays inside. Seeds: fuzz/make_zip_seeds.sh.
#include "base/Error.h"
#include "catalogue/EntryExtractor.h"
#include "catalogue/ZipEntryStream.h"
#include "catalogue/ZipReader.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr int kMaxEntries = 64;
constexpr uint64_t kMaxOutput = 4ull * 1024 * 1024;

int archiveFd()
{
    static const int fd = memfd_create("zip-fuzz", 0);
    return fd;
}

const QString& scratch()
{
    static const QString dir = [] {
        char pattern[] = "/tmp/zip-fuzz-XXXXXX";
        if (!mkdtemp(pattern))
            abort();
        return QString::fromLocal8Bit(pattern);
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = archiveFd();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        abort();
    duofolio::ZipReader reader;
    try {
        reader.open(QStringLiteral("/proc/self/fd/%1").arg(fd));
    } catch (const duofolio::Error&) {
        return 0;
    }
    // An opened archive's entries stand apart: each header begins where no other does, and
    // (when it lies in the file) before the limit its data must keep to.
    std::set<uint64_t> starts;
    for (int i = 0; i < reader.count(); ++i) {
        const duofolio::ZipEntry& entry = reader.entry(i);
        if (!starts.insert(entry.localHeaderOffset).second)
            abort();
        if (entry.localHeaderOffset < reader.fileSize() && entry.localHeaderOffset >= entry.dataLimit)
            abort();
    }
    const QString root = QFileInfo(scratch()).canonicalFilePath();
    for (int i = 0; i < reader.count() && i < kMaxEntries; ++i) {
        const QString& name = reader.name(i);
        if (reader.indexOf(name) < 0 || reader.indexOf(name) > i)
            abort(); // the lookup must find this entry or an earlier one of the same name
        try {
            duofolio::ZipEntryStream stream(reader, i);
            uint64_t total = 0;
            for (auto chunk = stream.next(); !chunk.empty() && total < kMaxOutput; chunk = stream.next())
                total += chunk.size();
        } catch (const duofolio::Error&) {
        }
        if (i >= 4 || reader.entry(i).size > kMaxOutput)
            continue;
        try {
            const std::unique_ptr<QIODevice> device = reader.openStream(name);
            char buffer[4096];
            while (device->read(buffer, sizeof buffer) > 0) { }
        } catch (const duofolio::Error&) {
        }
        try {
            const QString path = duofolio::EntryExtractor::extract(reader, i, root);
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (!canonical.isEmpty() && canonical != root && !canonical.startsWith(root + u'/'))
                abort(); // a copy outside the scratch folder
            QFileInfo info(path);
            if (info.isSymLink())
                abort();
            if (info.isFile())
                QFile::remove(path);
        } catch (const duofolio::Error&) {
        }
    }
    return 0;
}
