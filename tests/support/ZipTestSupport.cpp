// SPDX-License-Identifier: MIT
#include "support/ZipTestSupport.h"

#include "catalogue/ArchiveUnpacker.h"
#include "catalogue/ZipCheck.h"

#include <QFile>
#include <QProcess>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <zlib.h>

namespace duofolio::test {

namespace {
void put16(QByteArray& b, uint32_t v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
void put32(QByteArray& b, uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
void put64(QByteArray& b, uint64_t v)
{
    put32(b, uint32_t(v));
    put32(b, uint32_t(v >> 32));
}

} // namespace

QByteArray deflateRaw(const QByteArray& data, int level, const QByteArray& dictionary)
{
    z_stream z {};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    if (!dictionary.isEmpty())
        deflateSetDictionary(
            &z, reinterpret_cast<const Bytef*>(dictionary.constData()), uInt(dictionary.size()));
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray buildZip(const std::vector<RawEntry>& entries, const ZipLayout& layout)
{
    QByteArray body, central;
    for (const RawEntry& e : entries) {
        const QByteArray packed = !e.packed.isEmpty() ? e.packed
            : e.method == 8                           ? deflateRaw(e.data)
                                                      : e.data;
        uint32_t crc
            = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size())));
        if (e.badCrc)
            crc ^= 0x5a5a5a5a;
        const uint64_t offset = layout.gap + uint64_t(body.size());
        QByteArray zip64Extra;
        if (layout.zip64) {
            put16(zip64Extra, 1);
            put16(zip64Extra, 24);
            put64(zip64Extra, uint64_t(e.data.size()));
            put64(zip64Extra, uint64_t(packed.size()));
            put64(zip64Extra, offset);
        }
        const uint32_t comp = layout.zip64 ? 0xffffffffu : uint32_t(packed.size());
        const uint32_t size = layout.zip64 ? 0xffffffffu : uint32_t(e.data.size());

        put32(body, 0x04034b50);
        put16(body, layout.zip64 ? 45 : 20);
        put16(body, e.flags);
        put16(body, e.method);
        put32(body, 0x00210000);
        put32(body, crc);
        put32(body, comp);
        put32(body, size);
        put16(body, uint32_t(e.name.size()));
        put16(body, uint32_t(layout.zip64 ? 20 : 0));
        body.append(e.name);
        if (layout.zip64) {
            put16(body, 1);
            put16(body, 16);
            put64(body, uint64_t(e.data.size()));
            put64(body, uint64_t(packed.size()));
        }
        body.append(packed);

        put32(central, 0x02014b50);
        put16(central, 0x031e);
        put16(central, layout.zip64 ? 45 : 20);
        put16(central, e.flags);
        put16(central, e.method);
        put32(central, 0x00210000);
        put32(central, crc);
        put32(central, comp);
        put32(central, size);
        put16(central, uint32_t(e.name.size()));
        put16(central, uint32_t(zip64Extra.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, layout.zip64 ? 0xffffffffu : uint32_t(offset));
        central.append(e.name);
        central.append(zip64Extra);
    }
    QByteArray out = body;
    const uint64_t cdOffset = layout.gap + uint64_t(body.size());
    out.append(central);
    if (layout.zip64) {
        const uint64_t recordOffset = layout.gap + uint64_t(out.size());
        put32(out, 0x06064b50);
        put64(out, 44 + layout.zip64RecordExtra);
        put16(out, 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, entries.size());
        put64(out, entries.size());
        put64(out, uint64_t(central.size()));
        put64(out, cdOffset);
        out.append(QByteArray(qsizetype(layout.zip64RecordExtra), 'x'));
        put32(out, 0x07064b50);
        put32(out, 0);
        put64(out, recordOffset);
        put32(out, 1);
    }
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, layout.zip64 ? 0xffff : uint32_t(entries.size()));
    put16(out, layout.zip64 ? 0xffff : uint32_t(entries.size()));
    put32(out, layout.zip64 ? 0xffffffffu : uint32_t(central.size()));
    put32(out, layout.zip64 ? 0xffffffffu : uint32_t(cdOffset));
    put16(out, 0);
    return out;
}

void writeZip(const QString& path, const std::vector<RawEntry>& entries, const ZipLayout& layout)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    if (layout.gap)
        ASSERT_TRUE(file.resize(qint64(layout.gap)) && file.seek(qint64(layout.gap)));
    file.write(buildZip(entries, layout));
}

uint32_t get16(const QByteArray& zip, qsizetype at)
{
    return uint32_t(uchar(zip[at])) | (uint32_t(uchar(zip[at + 1])) << 8);
}

uint32_t get32(const QByteArray& zip, qsizetype at)
{
    return get16(zip, at) | (get16(zip, at + 2) << 16);
}

void set16(QByteArray& zip, qsizetype at, uint32_t value)
{
    zip[at] = char(value & 0xff);
    zip[at + 1] = char((value >> 8) & 0xff);
}

void set32(QByteArray& zip, qsizetype at, uint32_t value)
{
    set16(zip, at, value & 0xffff);
    set16(zip, at + 2, value >> 16);
}

qsizetype endRecordAt(const QByteArray& zip)
{
    return zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
}

qsizetype centralRecordAt(const QByteArray& zip, const QByteArray& name)
{
    const QByteArray signature("PK\x01\x02", 4);
    for (qsizetype p = zip.indexOf(signature); p >= 0; p = zip.indexOf(signature, p + 1))
        if (zip.mid(p + 46, get16(zip, p + 28)) == name)
            return p;
    return -1;
}

qsizetype localHeaderAt(const QByteArray& zip, const QByteArray& name)
{
    const qsizetype central = centralRecordAt(zip, name);
    return central < 0 ? -1 : qsizetype(get32(zip, central + 42));
}

QByteArray quoteFollowingEntries(QByteArray zip, const QByteArray& name)
{
    const qsizetype local = localHeaderAt(zip, name);
    const qsizetype central = centralRecordAt(zip, name);
    const qsizetype end = endRecordAt(zip);
    EXPECT_TRUE(local >= 0 && central >= 0 && get16(zip, central + 10) == 0)
        << "no stored " << name.constData();
    const qsizetype data = local + 30 + get16(zip, local + 26) + get16(zip, local + 28);
    const QByteArray span = zip.mid(data, qsizetype(get32(zip, end + 16)) - data);
    const uint32_t crc
        = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(span.constData()), uInt(span.size())));
    for (const qsizetype at : { local + 14, central + 16 }) {
        set32(zip, at, crc);
        set32(zip, at + 4, uint32_t(span.size()));
        set32(zip, at + 8, uint32_t(span.size()));
    }
    return zip;
}

void writeZipOfFiles(const QString& path, const QString& base, const QStringList& names)
{
    std::vector<RawEntry> entries;
    for (const QString& name : names) {
        QFile file(base + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        entries.push_back({ name.toUtf8(), file.readAll() });
    }
    writeZip(path, entries);
}

int runTool(const QString& program, const QStringList& args, const QString& workDir)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " did not run: " << process.errorString().toStdString();
        return -1;
    }
    if (process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed:\n" << process.readAll().toStdString();
    return process.exitCode();
}

QByteArray toolOutput(const QString& program, const QStringList& args, const QString& workDir)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

int runPython(const QString& code, const QString& workDir)
{
    const QString python
        = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    return runTool(python, { QStringLiteral("-c"), code }, workDir);
}

QByteArray sampleBytes(int size, uint32_t seed)
{
    QByteArray out(size, Qt::Uninitialized);
    uint32_t x = seed * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // A small alphabet with runs, so both literals and matches occur.
        out[i] = char('a' + (x % 7 == 0 ? (x >> 8) % 26 : (i / 64) % 5));
    }
    return out;
}

struct HeldZipCheck::State {
    int from, to;
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int reached = -1;
};

HeldZipCheck::HeldZipCheck(int from, int to)
    : mState(std::make_shared<State>())
{
    mState->from = from;
    mState->to = to;
}

HeldZipCheck::~HeldZipCheck()
{
    release();
}

ZipCheck::EntryGate HeldZipCheck::gate() const
{
    // The cancel is a flag the gate cannot be woken by: it looks again now and then.
    return [state = mState](int entry, const std::atomic<bool>& cancelled) {
        std::unique_lock lock(state->mutex);
        state->reached = std::max(state->reached, entry);
        state->changed.notify_all();
        while (entry >= state->from && entry <= state->to && !state->released && !cancelled.load())
            state->changed.wait_for(lock, std::chrono::milliseconds(5));
    };
}

void HeldZipCheck::release()
{
    const std::lock_guard lock(mState->mutex);
    mState->released = true;
    mState->changed.notify_all();
}

void HeldZipCheck::waitUntilReached(int entry)
{
    std::unique_lock lock(mState->mutex);
    mState->changed.wait_for(lock, std::chrono::seconds(2), [&] { return mState->reached >= entry; });
}

struct HeldUnpacking::State {
    int from;
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int reached = -1;
};

HeldUnpacking::HeldUnpacking(int from)
    : mState(std::make_shared<State>())
{
    mState->from = from;
}

HeldUnpacking::~HeldUnpacking()
{
    release();
}

ArchiveUnpacker::EntryGate HeldUnpacking::gate() const
{
    return [state = mState](int page, const std::atomic<bool>& cancelled) {
        std::unique_lock lock(state->mutex);
        state->reached = std::max(state->reached, page);
        state->changed.notify_all();
        while (page >= state->from && !state->released && !cancelled.load())
            state->changed.wait_for(lock, std::chrono::milliseconds(5));
    };
}

void HeldUnpacking::release()
{
    const std::lock_guard lock(mState->mutex);
    mState->released = true;
    mState->changed.notify_all();
}

void HeldUnpacking::waitUntilReached(int page)
{
    std::unique_lock lock(mState->mutex);
    mState->changed.wait_for(lock, std::chrono::seconds(10), [&] { return mState->reached >= page; });
}

} // namespace duofolio::test
