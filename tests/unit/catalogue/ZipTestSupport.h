// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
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
};

// Builds an archive by hand, so tests control every byte (name encodings, flags, Zip64).
QByteArray buildZip(const std::vector<RawEntry>& entries, const ZipLayout& layout = {});
// Writes an archive built by buildZip, putting layout.gap bytes of hole before it.
void writeZip(const QString& path, const std::vector<RawEntry>& entries, const ZipLayout& layout = {});

// Raw Deflate (zlib, no header) of the bytes.
// Raw Deflate of data; with a preset dictionary, early matches may point before the output.
QByteArray deflateRaw(const QByteArray& data, int level = 6, const QByteArray& dictionary = {});

// Runs a program in a folder; returns its exit code (-1 when it cannot start).
int runTool(const QString& program, const QStringList& args, const QString& workDir);
// Runs a Python snippet with /usr/bin/python3 (or python3); returns its exit code.
int runPython(const QString& code, const QString& workDir);

// Pseudo-random bytes that compress a little (so Deflate makes real Huffman blocks).
QByteArray sampleBytes(int size, uint32_t seed);

} // namespace duofolio::test
