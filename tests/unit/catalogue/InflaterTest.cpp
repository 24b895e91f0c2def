// SPDX-License-Identifier: MIT
#include "catalogue/Inflater.h"

#include "base/Error.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>
#include <zlib.h>

using duofolio::Inflater;
using namespace duofolio::test;

namespace {

// Inflates with the source handing out `step` bytes at a time.
QByteArray inflate(Inflater::Format format, const QByteArray& packed, size_t step = 1 << 20)
{
    qsizetype pos = 0;
    Inflater inflater(format, [&](uint8_t* buffer, size_t capacity) {
        const size_t n = std::min({ capacity, step, size_t(packed.size() - pos) });
        std::memcpy(buffer, packed.constData() + pos, n);
        pos += qsizetype(n);
        return n;
    });
    QByteArray out;
    for (auto chunk = inflater.next(); !chunk.empty(); chunk = inflater.next())
        out.append(reinterpret_cast<const char*>(chunk.data()), qsizetype(chunk.size()));
    EXPECT_TRUE(inflater.finished());
    return out;
}

// The raw compressed data of the first entry of a ZIP file made by a tool.
QByteArray firstEntryData(const QString& zipPath, uint16_t& method)
{
    QFile f(zipPath);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray zip = f.readAll();
    const auto* h = reinterpret_cast<const uchar*>(zip.constData());
    method = uint16_t(h[8] | (h[9] << 8));
    const qsizetype comp = h[18] | (h[19] << 8) | (h[20] << 16) | (qsizetype(h[21]) << 24);
    const int n = h[26] | (h[27] << 8), m = h[28] | (h[29] << 8);
    return zip.mid(30 + n + m, comp);
}

QByteArray patterned(int size)
{
    // Long runs and repeats far apart, so matches reach the 64 KiB window and 65,538 bytes.
    QByteArray block = sampleBytes(40000, 11);
    QByteArray out = sampleBytes(1000, 12) + QByteArray(200000, 'z');
    while (out.size() < size)
        out += block + sampleBytes(15000, uint32_t(out.size())) + block;
    return out.left(size);
}

} // namespace

TEST(Inflater, DeflateAgreesWithZlibAcrossLevelsSizesAndInputSplits)
{
    const QByteArray inputs[] = { QByteArray(), QByteArray("a"), sampleBytes(100000, 1), patterned(400000),
        QByteArray(300000, '\0') };
    for (const QByteArray& data : inputs) {
        for (int level : { 0, 1, 6, 9 }) {
            SCOPED_TRACE(testing::Message() << "size " << data.size() << " level " << level);
            const QByteArray packed = deflateRaw(data, level);
            EXPECT_EQ(inflate(Inflater::Format::Deflate, packed), data);
            EXPECT_EQ(inflate(Inflater::Format::Deflate, packed, 7), data);
        }
    }
}

TEST(Inflater, Deflate64From7zipUsesTheLongCodes)
{
    ScratchDir dir;
    const QByteArray data = patterned(600000);
    writeBytes(dir.file("data.bin"), data);
    ASSERT_EQ(
        runTool("7z", { "a", "-tzip", "-mm=Deflate64", "-mx=9", "d64.zip", "data.bin" }, dir.path()), 0);
    uint16_t method = 0;
    const QByteArray packed = firstEntryData(dir.file("d64.zip"), method);
    ASSERT_EQ(method, 9);
    EXPECT_EQ(inflate(Inflater::Format::Deflate64, packed), data);
    EXPECT_EQ(inflate(Inflater::Format::Deflate64, packed, 3), data);
    // Read as plain Deflate, the long lengths and distances mean something else or nothing.
    bool differs = false;
    try {
        differs = inflate(Inflater::Format::Deflate, packed) != data;
    } catch (const duofolio::Error&) {
        differs = true;
    }
    EXPECT_TRUE(differs);
}

TEST(Inflater, DamagedStreamsThrow)
{
    const QByteArray good = deflateRaw(sampleBytes(50000, 4));
    QByteArray badType("\x07", 1); // final block of reserved type 3
    QByteArray badStored("\x01\x05\x00\x00\x00", 5); // LEN 5, NLEN not its complement
    const QByteArray farBack = deflateRaw("a dictionary!", 9, "a dictionary the stream points back into");
    const QByteArray cases[]
        = { good.left(good.size() / 2), good.left(1), QByteArray(), badType, badStored, farBack };
    for (const QByteArray& packed : cases) {
        SCOPED_TRACE(packed.size());
        for (auto format : { Inflater::Format::Deflate, Inflater::Format::Deflate64 })
            EXPECT_THROW(inflate(format, packed), duofolio::Error);
    }
}
