// SPDX-License-Identifier: MIT
// The background check of an archive: entries inflated in memory (EntryCheck) with the reader's
// verdicts, recorded in archive order with their copies' places made, and nothing written.
#include "catalogue/ZipCheck.h"

#include "base/Error.h"
#include "catalogue/EntryCheck.h"
#include "catalogue/EntryExtractor.h"
#include "catalogue/TempCopy.h"
#include "catalogue/ZipReader.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>

using namespace duofolio;
using namespace duofolio::test;

namespace {

// The bytes this process has handed to write() and its kin so far.
qint64 bytesWritten()
{
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The failure a whole read of the entry reports, or nothing.
std::optional<QString> readFailure(const ZipReader& reader, int index)
{
    try {
        reader.readAll(index);
        return std::nullopt;
    } catch (const Error& e) {
        return e.message();
    }
}

std::optional<QString> checkFailure(EntryCheck& check, const ZipReader& reader, int index)
{
    try {
        EXPECT_TRUE(check.check(reader, index));
        return std::nullopt;
    } catch (const Error& e) {
        return e.message();
    }
}

} // namespace

TEST(EntryCheck, FindsWhatAReadFindsInEveryEntry)
{
    ScratchDir dir;
    const QByteArray data = sampleBytes(60000, 3);
    RawEntry cut { "cut.jpg", data };
    cut.packed = deflateRaw(data).left(2000);
    RawEntry garbage { "garbage.jpg", data };
    garbage.packed = sampleBytes(3000, 9);
    // Past the size read whole: the reader's stream decides, a piece at a time.
    const QByteArray big = sampleBytes(int(EntryCheck::kWholeLimit) + 4096, 11);
    RawEntry bigEntry { "big.jpg", big };
    bigEntry.packed = deflateRaw(big, 1);
    RawEntry bigBad = bigEntry;
    bigBad.name = "bigbad.jpg";
    bigBad.badCrc = true;
    QByteArray zip = buildZip({
        { "stored.jpg", data, 0 },
        { "deflate.jpg", data },
        { "empty.png", {} },
        { "empty0.png", {}, 0 },
        { "folder/", {} },
        { "badcrc.jpg", data, 8, 0, true },
        { "badcrc0.jpg", data, 0, 0, true },
        { "method.jpg", "raw", 12 },
        { "secret.jpg", "raw", 0, 1 },
        cut,
        garbage,
        { "short.jpg", data },
        { "long.jpg", data },
        { "short0.jpg", data, 0 },
        bigEntry,
        bigBad,
    });
    // Directory sizes that disagree with the data: one byte more, and one byte less.
    set32(zip, centralRecordAt(zip, "short.jpg") + 24, uint32_t(data.size() + 1));
    set32(zip, centralRecordAt(zip, "long.jpg") + 24, uint32_t(data.size() - 1));
    set32(zip, centralRecordAt(zip, "short0.jpg") + 24, uint32_t(data.size() - 1));
    writeBytes(dir.file("mixed.zip"), zip);

    // Archives other programs wrote: Deflate, stored, and Deflate64 (the stream's own inflater).
    writeBytes(dir.file("src/p001.jpg"), data);
    writeBytes(dir.file("src/sub/p002.png"), "hello, hello, hello");
    ASSERT_EQ(runTool("zip", { "-q", "-r", "../zip.zip", "." }, dir.file("src")), 0);
    ASSERT_EQ(runTool("zip", { "-q", "-0", "-r", "../zip0.zip", "." }, dir.file("src")), 0);
    ASSERT_EQ(runTool("7z", { "a", "-tzip", "-mm=Deflate64", "../d64.zip", "." }, dir.file("src")), 0);

    EntryCheck check; // one object for every entry, as a worker keeps it
    int failures = 0;
    for (const char* archive : { "mixed.zip", "zip.zip", "zip0.zip", "d64.zip" }) {
        ZipReader reader;
        reader.open(dir.file(archive));
        for (int i = 0; i < reader.count(); ++i) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(archive, reader.name(i)).toStdString());
            const std::optional<QString> expected = readFailure(reader, i);
            EXPECT_EQ(checkFailure(check, reader, i), expected);
            failures += expected.has_value();
        }
    }
    EXPECT_EQ(failures, 10); // every damaged entry of mixed.zip, and only those
}

TEST(EntryCheck, StopsAStreamedEntryWhenCancelled)
{
    ScratchDir dir;
    const QByteArray big = sampleBytes(int(EntryCheck::kWholeLimit) + 4096, 12);
    RawEntry entry { "big.jpg", big };
    entry.packed = deflateRaw(big, 1);
    writeZip(dir.file("big.zip"), { entry });
    ZipReader reader;
    reader.open(dir.file("big.zip"));
    const std::atomic<bool> cancelled { true };
    EntryCheck check;
    EXPECT_FALSE(check.check(reader, 0, &cancelled));
    EXPECT_TRUE(check.check(reader, 0));
}

TEST(ZipCheck, RecordsInArchiveOrderMakingPlacesButWritingNothing)
{
    ScratchDir dir;
    std::vector<RawEntry> entries = {
        { "vol1/", {} }, { "vol1/p002.jpg", sampleBytes(200000, 1) }, { "vol1/sub/p001.png", "png" },
        { "../escape.gif", "gif", 0 }, { "readme.txt", "text" },
        { "VOL1/P002.JPG", "stands for vol1/p002.jpg", 8, 0, true }, // never read: the first of its name is
    };
    for (int i = 0; i < 24; ++i)
        entries.push_back({ QStringLiteral("many/%1.bmp").arg(i, 3, 10, QChar('0')).toUtf8(),
            sampleBytes(30000 + i, uint32_t(i)) });
    writeZip(dir.file("book.zip"), entries);
    const QString temp = dir.file("app/temp");
    writeBytes(temp + "/readme.txt", "an old copy, replaced as extracting would replace it");

    auto reader = std::make_shared<ZipReader>();
    reader->open(dir.file("book.zip"));
    const qint64 before = bytesWritten();
    {
        HeldZipCheck held(8);
        ZipCheck check(reader, temp);
        check.setEntryGate(held.gate());
        check.start();
        ASSERT_TRUE(check.waitFor(8));
        EXPECT_EQ(check.checked(), 8); // held at the ninth entry
        EXPECT_FALSE(check.isFinished());
        EXPECT_EQ(check.failedEntry(), -1);
        EXPECT_EQ(check.lastCopyPath(), temp + "/many/001.bmp");
        // Folders made so far, and no file at all: the old copy is gone.
        EXPECT_EQ(treeBelow(temp), QStringList({ "many/", "vol1/", "vol1/sub/" }));
        held.release();
        check.waitForEnd();
        EXPECT_TRUE(check.isFinished());
        EXPECT_EQ(check.checked(), int(entries.size()));
        EXPECT_EQ(check.failedEntry(), -1);
        EXPECT_EQ(check.error(), QString());
        EXPECT_EQ(check.lastCopyPath(), temp + "/many/023.bmp");
    }
    const qint64 written = bytesWritten() - before;
    EXPECT_GE(before, 0);
    EXPECT_LT(written, 4096) << "bytes written while checking a " << QFileInfo(dir.file("book.zip")).size()
                             << "-byte archive";
    EXPECT_EQ(treeBelow(temp), QStringList({ "many/", "vol1/", "vol1/sub/" }));
}

TEST(ZipCheck, TheFirstFailureInArchiveOrderStopsIt)
{
    struct Case {
        const char* name;
        std::vector<int> damaged; // entries with a wrong CRC
        const char* placeTaken; // an entry name whose place holds a folder, or nullptr
        int failed; // the entry that stops the check
        const char* cause; // in its error
    };
    const Case cases[] = {
        { "the first of two, though the later fails first", { 3, 7 }, nullptr, 3, "CRC" },
        { "the very first entry", { 0 }, nullptr, 0, "CRC" },
        { "the last entry", { 9 }, nullptr, 9, "CRC" },
        { "a place taken by a folder", {}, "p5.jpg", 5, "p5.jpg" },
        { "a taken place before a damaged entry", { 6 }, "p4.jpg", 4, "p4.jpg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::vector<RawEntry> entries;
        for (int i = 0; i < 10; ++i)
            entries.push_back({ QStringLiteral("p%1.jpg").arg(i).toUtf8(), sampleBytes(20000, uint32_t(i)) });
        for (int i : c.damaged)
            entries[size_t(i)].badCrc = true;
        writeZip(dir.file("bad.zip"), entries);
        const QString temp = dir.file("temp");
        if (c.placeTaken)
            QDir().mkpath(temp + "/" + c.placeTaken);
        auto reader = std::make_shared<ZipReader>();
        reader->open(dir.file("bad.zip"));

        // The first damaged entry is held until the later one has been reached, so that the
        // later one's failure is known first (where there are two workers to find it).
        const int first = c.damaged.empty() ? 100 : c.damaged.front();
        HeldZipCheck held(first, first);
        ZipCheck check(reader, temp);
        check.setEntryGate(held.gate());
        check.start();
        if (c.damaged.size() > 1)
            held.waitUntilReached(c.damaged.back());
        held.release();
        check.waitForEnd();
        EXPECT_TRUE(check.isFinished());
        EXPECT_EQ(check.failedEntry(), c.failed);
        EXPECT_EQ(check.checked(), c.failed);
        EXPECT_TRUE(check.error().contains(QStringLiteral("p%1.jpg").arg(c.failed)))
            << check.error().toStdString();
        EXPECT_TRUE(check.error().contains(c.cause)) << check.error().toStdString();
        EXPECT_EQ(check.lastCopyPath(),
            c.failed == 0 ? QString() : temp + QStringLiteral("/p%1.jpg").arg(c.failed - 1));
        // As a copy that fails, nothing is left but folders.
        for (const QString& path : treeBelow(temp))
            EXPECT_TRUE(path.endsWith("/")) << path.toStdString();
        // The error is the one extracting the entry reports.
        try {
            EntryExtractor::extract(*reader, c.failed, dir.file("temp"));
            ADD_FAILURE() << "extracting did not fail";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), check.error());
        }
    }
}

TEST(ZipCheck, CancelStopsHeldAndRunningWorkers)
{
    ScratchDir dir;
    std::vector<RawEntry> entries;
    for (int i = 0; i < 40; ++i)
        entries.push_back({ QStringLiteral("p%1.jpg").arg(i).toUtf8(), sampleBytes(50000, uint32_t(i)) });
    writeZip(dir.file("book.zip"), entries);
    auto reader = std::make_shared<ZipReader>();
    reader->open(dir.file("book.zip"));
    for (bool cancelFirst : { true, false }) {
        SCOPED_TRACE(cancelFirst ? "cancel, then destroy" : "destroy");
        HeldZipCheck held(3); // never released: only the cancel lets the workers go
        auto check = std::make_unique<ZipCheck>(reader, dir.file("temp"));
        check->setEntryGate(held.gate());
        check->start();
        ASSERT_TRUE(check->waitFor(3));
        if (cancelFirst) {
            check->cancel();
            EXPECT_TRUE(check->isCancelled());
            EXPECT_FALSE(check->isFinished());
            EXPECT_FALSE(check->waitFor(10)); // returns at once
        }
        check.reset();
    }
}

// The caps an unpacked archive's pages are held to hold a ZIP archive's entries too, in the
// same words: one stated past the largest is refused before a byte is inflated, one that comes
// out at a ratio no picture has is stopped as it inflates, and a stated size that lies stops
// the entry at that size. The check stops there and the entries before it stand.
TEST(ZipCheck, AnEntryPastTheCapsStopsItInTheWordsOfAnUnpackingPass)
{
    UnpackLimits limits;
    limits.maxEntryBytes = 4 << 20;
    limits.ratioFloorBytes = 1 << 20;
    const QByteArray zeros(3 << 20, '\0');
    struct Case {
        const char* name;
        RawEntry subject; // entry 3, "p3.jpg"
        uint32_t statedSize; // patched into both headers; 0: the true size
        QString cause; // the error's start
    };
    const Case cases[] = {
        { "a page past the largest", { "p3.jpg", sampleBytes(5 << 20, 3) }, 0,
            QStringLiteral("項目が大きすぎます: p3.jpg (5242880 バイト、上限 4194304 バイト)") },
        { "a stated size past the largest over a few bytes", { "p3.jpg", sampleBytes(2000, 3) }, 0xfffffff0u,
            QStringLiteral("項目が大きすぎます: p3.jpg (4294967280 バイト、上限 4194304 バイト)") },
        { "zeros no picture compresses to", { "p3.jpg", zeros, 8, 0, false, deflateRaw(zeros, 9) }, 0,
            QStringLiteral("項目の圧縮率が画像としてありえません: p3.jpg (アーカイブの ") },
        { "a stated size under the largest that lies",
            { "p3.jpg", sampleBytes(1 << 20, 3), 8, 0, false, deflateRaw(sampleBytes(6 << 20, 3)) }, 0,
            QStringLiteral("ZIP の項目を展開できません: p3.jpg\r\nサイズが一致しません") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::vector<RawEntry> entries;
        for (int i = 0; i < 6; ++i)
            entries.push_back({ QStringLiteral("p%1.jpg").arg(i).toUtf8(), sampleBytes(20000, uint32_t(i)) });
        entries[3] = c.subject;
        QByteArray zip = buildZip(entries);
        if (c.statedSize) {
            set32(zip, centralRecordAt(zip, "p3.jpg") + 24, c.statedSize);
            set32(zip, localHeaderAt(zip, "p3.jpg") + 22, c.statedSize);
        }
        const QString archive = dir.file("caps.cbz");
        writeBytes(archive, zip);
        auto reader = std::make_shared<ZipReader>();
        reader->setLimits(limits);
        reader->open(archive);

        const QString temp = dir.file("temp");
        ZipCheck check(reader, temp);
        check.start();
        check.waitForEnd();
        EXPECT_EQ(check.failedEntry(), 3);
        EXPECT_EQ(check.lastCopyPath(), temp + "/p2.jpg");
        EXPECT_TRUE(check.error().startsWith(c.cause)) << check.error().toStdString();
        if (c.cause.startsWith(QStringLiteral("項目")))
            EXPECT_TRUE(check.error().endsWith("\r\n" + archive)) << check.error().toStdString();
        // A page read from it, too large for memory or not, fails the same way and writes
        // nothing past the stated size.
        try {
            TempCopy copy(*reader, "p3.jpg", temp);
            ADD_FAILURE() << "the copy was made";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), check.error());
        }
        EXPECT_EQ(std::optional<QString>(check.error()), readFailure(*reader, 3));
        for (const QString& path : treeBelow(temp))
            EXPECT_TRUE(path.endsWith("/")) << path.toStdString();
        // Without the caps set, the same entries read as the defaults allow.
        ZipReader plain;
        plain.open(archive);
        if (c.statedSize == 0 && c.subject.packed.isEmpty())
            EXPECT_EQ(readFailure(plain, 3), std::nullopt);
    }
}
