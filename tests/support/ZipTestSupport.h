// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/ArchiveUnpacker.h"
#include "catalogue/ZipCheck.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace duofolio::test {

// One entry of a hand-made archive: raw name bytes, the data, and how to store it.
struct RawEntry {
    QByteArray name;
    QByteArray data;
    uint16_t method = 8; // 0 stored, 8 Deflate (zlib); anything else is written as stored bytes
    uint16_t flags = 0;
    bool badCrc = false;
    QByteArray packed; // when set, written as the entry's data instead of compressing `data`
};

struct ZipLayout {
    bool zip64 = false; // every size and offset through Zip64 fields and records
    uint64_t gap = 0; // a hole before the first entry (sparse on disk), to push offsets past 4 GiB
    uint32_t zip64RecordExtra = 0; // bytes of writer's data after the Zip64 end record's fixed fields
};

// Builds an archive by hand, so tests control every byte (name encodings, flags, Zip64).
QByteArray buildZip(const std::vector<RawEntry>& entries, const ZipLayout& layout = {});
// Writes an archive built by buildZip, putting layout.gap bytes of hole before it.
void writeZip(const QString& path, const std::vector<RawEntry>& entries, const ZipLayout& layout = {});
// Writes an archive of the files base/name, in the order given, each deflated under its name
// (what `zip` makes of a list of files). A file that cannot be read fails the test.
void writeZipOfFiles(const QString& path, const QString& base, const QStringList& names);

// Raw Deflate (zlib, no header) of the bytes.
// Raw Deflate of data; with a preset dictionary, early matches may point before the output.
QByteArray deflateRaw(const QByteArray& data, int level = 6, const QByteArray& dictionary = {});

// Little-endian fields of an archive in memory, for patching archives other programs wrote.
uint32_t get16(const QByteArray& zip, qsizetype at);
uint32_t get32(const QByteArray& zip, qsizetype at);
void set16(QByteArray& zip, qsizetype at, uint32_t value);
void set32(QByteArray& zip, qsizetype at, uint32_t value);
// The offset of the end record (the last "PK\5\6"), and of the central directory record and
// the local header of the first entry named `name`; -1 when there is none.
qsizetype endRecordAt(const QByteArray& zip);
qsizetype centralRecordAt(const QByteArray& zip, const QByteArray& name);
qsizetype localHeaderAt(const QByteArray& zip, const QByteArray& name);

// The archive with the data of the stored entry `name` grown to run on over everything that
// follows it up to the central directory, its sizes and CRC made to match: the overlapping
// layout of a zip bomb, where one entry's data holds other entries.
QByteArray quoteFollowingEntries(QByteArray zip, const QByteArray& name);

// Runs a program in a folder; returns its exit code (-1 when it cannot start).
int runTool(const QString& program, const QStringList& args, const QString& workDir);
// Standard output of a program run in a folder; empty, and the test failed, when it fails.
QByteArray toolOutput(const QString& program, const QStringList& args, const QString& workDir = {});
// Runs a Python snippet with /usr/bin/python3 (or python3); returns its exit code.
int runPython(const QString& code, const QString& workDir);

// Holds the archive checks (ZipCheck) given its gate before each entry from `from` to `to`
// until released (at the latest when it goes), or until that check is cancelled.
class HeldZipCheck {
public:
    explicit HeldZipCheck(int from, int to = INT_MAX);
    ~HeldZipCheck();
    ZipCheck::EntryGate gate() const;
    HeldZipCheck(const HeldZipCheck&) = delete;
    HeldZipCheck& operator=(const HeldZipCheck&) = delete;
    void release();
    // Waits (two seconds at most) until a worker has come to the gate at `entry` or later.
    void waitUntilReached(int entry);

private:
    struct State;
    std::shared_ptr<State> mState; // shared with the gate, which a worker may still be running
};

// Holds the unpacking passes (ArchiveUnpacker) given its gate before they keep their page
// `from` (0-based, among the pages kept) and each later one until released (at the latest
// when it goes), or until that pass is cancelled.
class HeldUnpacking {
public:
    explicit HeldUnpacking(int from);
    ~HeldUnpacking();
    ArchiveUnpacker::EntryGate gate() const;
    HeldUnpacking(const HeldUnpacking&) = delete;
    HeldUnpacking& operator=(const HeldUnpacking&) = delete;
    void release();
    // Waits (ten seconds at most) until a pass has come to the gate at page `page` or later.
    void waitUntilReached(int page);

private:
    struct State;
    std::shared_ptr<State> mState; // shared with the gate, which a worker may still be running
};

// Pseudo-random bytes that compress a little (so Deflate makes real Huffman blocks).
QByteArray sampleBytes(int size, uint32_t seed);

} // namespace duofolio::test
