// SPDX-License-Identifier: MIT
#include "catalogue/ZipReader.h"

#include "base/Error.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The method field of the entry's central directory record.
uint16_t centralMethod(const QByteArray& zip, const QByteArray& name)
{
    for (qsizetype p = zip.indexOf(QByteArray("PK\x01\x02", 4)); p >= 0;
         p = zip.indexOf(QByteArray("PK\x01\x02", 4), p + 1)) {
        const auto* h = reinterpret_cast<const uchar*>(zip.constData() + p);
        const int nameLen = h[28] | (h[29] << 8);
        if (zip.mid(p + 46, nameLen) == name)
            return uint16_t(h[10] | (h[11] << 8));
    }
    return 0xffff;
}

// The archive's entries read back whole, by name.
void expectContents(const ZipReader& reader, const std::vector<std::pair<QString, QByteArray>>& expected)
{
    for (const auto& [name, bytes] : expected) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(reader.readAll(name), bytes);
    }
}

void expectErrorNaming(const std::function<void()>& fn, const QString& what)
{
    try {
        fn();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(what)) << e.message().toStdString();
    }
}

class ZipReaderTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        mBig = sampleBytes(300000, 7);
        mSmall = "hello, hello, hello";
        writeBytes(mDir.file("src/p001.jpg"), mBig);
        writeBytes(mDir.file("src/sub/p002.png"), mSmall);
        writeBytes(mDir.file("src/empty.txt"), {});
    }
    std::vector<std::pair<QString, QByteArray>> contents() const
    {
        return { { "p001.jpg", mBig }, { "sub/p002.png", mSmall }, { "empty.txt", {} } };
    }
    ScratchDir mDir;
    QByteArray mBig, mSmall;
};

} // namespace

TEST_F(ZipReaderTools, ReadsArchivesMadeByRealTools)
{
    struct Tool {
        const char* archive;
        QString program;
        QStringList args;
        uint16_t method; // of p001.jpg
    };
    const QString src = mDir.file("src");
    const Tool tools[] = {
        { "deflate.zip", "zip", { "-q", "-r", "../deflate.zip", "." }, 8 },
        { "stored.zip", "zip", { "-q", "-0", "-r", "../stored.zip", "." }, 0 },
        { "d64.zip", "7z", { "a", "-tzip", "-mm=Deflate64", "-mx=9", "../d64.zip", "." }, 9 },
        { "7zdeflate.zip", "7z", { "a", "-tzip", "-mm=Deflate", "../7zdeflate.zip", "." }, 8 },
    };
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.archive);
        ASSERT_EQ(runTool(t.program, t.args, src), 0);
        const QString path = mDir.file(t.archive);
        EXPECT_EQ(centralMethod(fileBytes(path), "p001.jpg"), t.method);
        ZipReader reader;
        reader.open(path);
        expectContents(reader, contents());
        // Folder entries are listed with their separator.
        EXPECT_GE(reader.indexOf("sub/"), 0);
        EXPECT_TRUE(reader.entry(reader.indexOf("sub/")).isFolder());
    }
}

TEST_F(ZipReaderTools, ReadsStreamedZip64ArchivesWithDataDescriptors)
{
    // Python writing to a pipe: sizes go in data descriptors after the data.
    ASSERT_EQ(
        runPython(
            "import zipfile,sys\n"
            "class W:\n"
            "  def __init__(s,f): s.f=f\n"
            "  def write(s,b): return s.f.write(b)\n"
            "  def flush(s): s.f.flush()\n"
            "with open('../stream.zip','wb') as f, zipfile.ZipFile(W(f),'w',zipfile.ZIP_DEFLATED) as z:\n"
            "  z.write('p001.jpg'); z.write('sub/p002.png'); z.write('empty.txt')\n",
            mDir.file("src")),
        0);
    // zip reading stdin writes Zip64 records and a data descriptor.
    ASSERT_EQ(
        runTool("sh", { "-c", "zip -q -fz ../z64.zip p001.jpg && cat sub/p002.png | zip -q ../z64.zip -" },
            mDir.file("src")),
        0);
    for (const char* name : { "stream.zip", "z64.zip" }) {
        SCOPED_TRACE(name);
        const QByteArray zip = fileBytes(mDir.file(name));
        ZipReader reader;
        reader.open(mDir.file(name));
        if (QByteArray(name) == "z64.zip") {
            EXPECT_TRUE(zip.contains(QByteArray("PK\x06\x06", 4))) << "no Zip64 end record";
            expectContents(reader, { { "p001.jpg", mBig }, { "-", mSmall } });
        } else {
            EXPECT_TRUE(zip.contains(QByteArray("PK\x07\x08", 4))) << "no data descriptor";
            expectContents(reader, contents());
        }
    }
}

TEST(ZipReader, ReadsZip64FieldsAndOffsetsPast4GiB)
{
    ScratchDir dir;
    const std::vector<RawEntry> entries = { { "a.jpg", sampleBytes(5000, 1) }, { "b.png", "bee", 0 } };
    for (uint64_t gap : { uint64_t(0), uint64_t(5) << 30 }) {
        SCOPED_TRACE(gap);
        writeZip(dir.file("z.zip"), entries, { true, gap });
        ZipReader reader;
        reader.open(dir.file("z.zip"));
        ASSERT_EQ(reader.count(), 2);
        EXPECT_EQ(reader.entry(1).localHeaderOffset > gap, true);
        expectContents(reader, { { "a.jpg", entries[0].data }, { "b.png", "bee" } });
    }
}

TEST(ZipReader, DecodesNamesByFlagThenCp932ThenCp437)
{
    ScratchDir dir;
    const QByteArray sjis("\x95\x5c\x8e\x86.jpg"); // 表紙 in CP932 (second byte 0x5c)
    const QByteArray nec("\x87\x40.png"); // ① : a CP932 extension, not in plain Shift_JIS
    const QByteArray cp437("\x8e\x2e.gif"); // Ä. : not valid CP932
    const QByteArray utf8 = QString::fromUtf8("表紙/ページ.jpg").toUtf8();
    writeZip(dir.file("n.zip"),
        { { sjis, "1" }, { nec, "2" }, { cp437, "3" }, { utf8, "4", 8, 0x0800 }, { "Plain.JPG", "5" } });
    ZipReader reader;
    reader.open(dir.file("n.zip"));
    ASSERT_EQ(reader.count(), 5);
    EXPECT_EQ(reader.name(0), QString::fromUtf8("表紙.jpg"));
    EXPECT_EQ(reader.name(1), QString::fromUtf8("①.png"));
    EXPECT_EQ(reader.name(2), QString::fromUtf8("Ä..gif"));
    EXPECT_EQ(reader.name(3), QString::fromUtf8("表紙/ページ.jpg"));
    EXPECT_EQ(reader.readAll(QString::fromUtf8("表紙/ページ.jpg")), "4");
}

TEST(ZipReader, LooksUpNamesIgnoringAsciiCaseFirstMatchWins)
{
    ScratchDir dir;
    writeZip(dir.file("l.zip"),
        { { "Dir/Page.JPG", "first" }, { "dir/page.jpg", "second" }, { "Ä.png", "a", 8, 0x0800 } });
    ZipReader reader;
    reader.open(dir.file("l.zip"));
    EXPECT_EQ(reader.indexOf("DIR/PAGE.jpg"), 0);
    EXPECT_EQ(reader.readAll("dir/page.jpg"), "first");
    EXPECT_EQ(reader.indexOf("Ä.PNG"), 2);
    EXPECT_EQ(reader.indexOf("ä.png"), -1); // only ASCII letters fold
    expectErrorNaming([&] { reader.find("nothing.jpg"); }, "nothing.jpg");
}

TEST(ZipReader, SeveralReadersAndStreamsAtOnce)
{
    ScratchDir dir;
    const QByteArray data = sampleBytes(700000, 3);
    writeZip(dir.file("s.zip"), { { "a.jpg", data }, { "b.jpg", "bee" } });
    ZipReader one, two;
    one.open(dir.file("s.zip"));
    two.open(dir.file("s.zip"));
    auto first = one.openStream("a.jpg");
    auto second = two.openStream("A.JPG");
    QByteArray a, b;
    char buf[1000];
    for (;;) { // interleaved reads from both
        const qint64 n1 = first->read(buf, sizeof buf);
        if (n1 > 0)
            a.append(buf, n1);
        const qint64 n2 = second->read(buf, 333);
        if (n2 > 0)
            b.append(buf, n2);
        ASSERT_GE(n1, 0);
        ASSERT_GE(n2, 0);
        if (n1 == 0 && n2 == 0)
            break;
    }
    EXPECT_EQ(a, data);
    EXPECT_EQ(b, data);
    EXPECT_EQ(one.readAll("b.jpg"), "bee");
}

TEST(ZipReader, DamagedArchivesAndEntriesFailNamingTheCause)
{
    ScratchDir dir;
    const QByteArray data = sampleBytes(50000, 5);
    writeZip(dir.file("crc.zip"), { { "ok.jpg", "fine" }, { "bad.jpg", data, 8, 0, true } });
    writeZip(dir.file("crc0.zip"), { { "bad0.jpg", data, 0, 0, true } });
    writeZip(dir.file("method.zip"), { { "bz.jpg", "raw", 12 } });
    writeZip(dir.file("enc.zip"), { { "secret.jpg", "raw", 0, 1 } });
    // Cut the compressed data of an entry short, keeping the directory intact.
    RawEntry cut { "cut.jpg", data };
    cut.packed = deflateRaw(data).left(3000);
    writeZip(dir.file("cut.zip"), { cut });
    // An archive whose directory is gone.
    writeBytes(dir.file("truncated.zip"), buildZip({ { "a.jpg", data } }).left(500));
    writeBytes(dir.file("text.zip"), "this is not an archive at all");
    writeBytes(dir.file("empty.zip"), {});

    struct Case {
        const char* archive;
        const char* entry; // nullptr: opening fails
        const char* named;
    };
    const Case cases[] = {
        { "crc.zip", "bad.jpg", "bad.jpg" },
        { "crc0.zip", "bad0.jpg", "bad0.jpg" },
        { "method.zip", "bz.jpg", "bz.jpg" },
        { "enc.zip", "secret.jpg", "secret.jpg" },
        { "cut.zip", "cut.jpg", "cut.jpg" },
        { "truncated.zip", nullptr, "truncated.zip" },
        { "text.zip", nullptr, "text.zip" },
        { "empty.zip", nullptr, "empty.zip" },
        { "missing.zip", nullptr, "missing.zip" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        ZipReader reader;
        if (!c.entry) {
            expectErrorNaming([&] { reader.open(dir.file(c.archive)); }, c.named);
            continue;
        }
        reader.open(dir.file(c.archive));
        expectErrorNaming([&] { reader.readAll(c.entry); }, c.named);
        // The stream reports the same failure as a read error.
        std::unique_ptr<QIODevice> stream;
        try {
            stream = reader.openStream(c.entry);
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(c.named));
            continue;
        }
        char buf[4096];
        qint64 n = 0;
        while ((n = stream->read(buf, sizeof buf)) > 0) { }
        EXPECT_EQ(n, -1);
        EXPECT_TRUE(stream->errorString().contains(c.named)) << stream->errorString().toStdString();
    }
    ZipReader ok;
    ok.open(dir.file("crc.zip"));
    EXPECT_EQ(ok.readAll("ok.jpg"), "fine");
}

TEST_F(ZipReaderTools, OpensOddButValidArchivesAsOtherReadersDo)
{
    const QString src = mDir.file("src");
    ASSERT_EQ(runTool("zip", { "-q", "-r", "../plain.zip", "." }, src), 0);
    ASSERT_EQ(runTool("zip", { "-q", "-fz", "-r", "../z64.zip", "." }, src), 0);
    // The last entry's comment, just before the end record, ends in what looks like a Zip64
    // locator.
    ASSERT_EQ(runPython("import zipfile\n"
                        "with zipfile.ZipFile('../comment.zip','w',zipfile.ZIP_DEFLATED) as z:\n"
                        "  z.write('p001.jpg'); z.write('sub/p002.png'); z.write('empty.txt')\n"
                        "  i = zipfile.ZipInfo('last.png'); i.comment = b'PK\\x06\\x07' + bytes(16)\n"
                        "  z.writestr(i, b'last')\n",
                  src),
        0);
    const QByteArray plain = fileBytes(mDir.file("plain.zip"));
    const QByteArray z64 = fileBytes(mDir.file("z64.zip"));
    const QByteArray comment = fileBytes(mDir.file("comment.zip"));
    ASSERT_TRUE(z64.contains(QByteArray("PK\x06\x06", 4))) << "no Zip64 end record";
    ASSERT_EQ(comment.mid(endRecordAt(comment) - 20, 4), QByteArray("PK\x06\x07", 4));

    QByteArray understated = plain; // the end record states half the directory's real size
    const qsizetype end = endRecordAt(understated);
    set32(understated, end + 12, get32(understated, end + 12) / 2);
    // Data in front of the archive whose offsets were not corrected, as a self-extractor has.
    const QByteArray stub = QByteArray("#!/bin/sh\nexec unzip \"$0\"\n") + QByteArray(1000, '\0');
    const std::vector<RawEntry> handMade = { { "a.jpg", sampleBytes(5000, 1) }, { "b.png", "bee", 0 } };
    const std::vector<std::pair<QString, QByteArray>> handMadeContents
        = { { "a.jpg", handMade[0].data }, { "b.png", "bee" } };
    // zip reading a pipe adds Zip64 records to an end record whose fields did not overflow.
    ASSERT_EQ(runTool("sh", { "-c", "zip -q -0 ../piped.zip - < sub/p002.png" }, src), 0);
    const QByteArray piped = fileBytes(mDir.file("piped.zip"));
    ASSERT_TRUE(piped.contains(QByteArray("PK\x06\x06", 4))) << "no Zip64 end record";

    auto withLast = contents();
    withLast.push_back({ "last.png", "last" });
    struct Case {
        const char* name;
        QByteArray zip;
        std::vector<std::pair<QString, QByteArray>> expected;
        int count;
    };
    const Case cases[] = {
        { "central directory size stated too small", understated, contents(), 4 },
        { "Zip64 locator look-alike before a plain end record", comment, withLast, 4 },
        { "Zip64 archive written by zip behind a stub", stub + z64, contents(), 4 },
        { "Zip64 archive built by hand behind a stub", stub + buildZip(handMade, { true, 0 }),
            handMadeContents, 2 },
        // The Zip64 end record may carry data of its writer's after its fixed fields.
        { "Zip64 end record longer than its fixed fields", buildZip(handMade, { true, 0, 28 }),
            handMadeContents, 2 },
        { "Zip64 end record longer than its fixed fields behind a stub",
            stub + buildZip(handMade, { true, 0, 28 }), handMadeContents, 2 },
        { "Zip64 records beside a plain end record behind a stub", stub + piped, { { "-", mSmall } }, 1 },
        { "plain archive behind a stub", stub + plain, contents(), 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(mDir.file("odd.zip"), c.zip);
        ZipReader reader;
        try {
            reader.open(mDir.file("odd.zip"));
        } catch (const Error& e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        EXPECT_EQ(reader.count(), c.count);
        expectContents(reader, c.expected);
    }
}

TEST(ZipReader, RefusesEntriesWhoseDataOverlap)
{
    // Overlapping entries are how a small archive unpacks to a huge one (a zip bomb without
    // nesting): one entry's data holds others. unzip refuses them; so do we, naming the entry.
    const QByteArray one = sampleBytes(3000, 1), two = sampleBytes(2000, 2);
    const QByteArray base = buildZip({ { "a.jpg", one, 0 }, { "b.jpg", two, 0 }, { "c.jpg", "sea", 0 } });
    const qsizetype end = endRecordAt(base);
    const qsizetype cdOffset = qsizetype(get32(base, end + 16));
    const qsizetype bCentral = centralRecordAt(base, "b.jpg");
    const qsizetype cCentral = centralRecordAt(base, "c.jpg");

    QByteArray shared = base; // b.jpg's record points at a.jpg's header
    set32(shared, bCentral + 42, 0);
    QByteArray intoDirectory = base; // c.jpg's data runs 20 bytes into the central directory
    for (const qsizetype sizes : { cCentral + 20, localHeaderAt(base, "c.jpg") + 18 }) {
        set32(intoDirectory, sizes, get32(base, sizes) + 20);
        set32(intoDirectory, sizes + 4, get32(base, sizes + 4) + 20);
    }
    QByteArray insideDirectory = base; // c.jpg's header is said to lie in the directory
    set32(insideDirectory, cCentral + 42, uint32_t(cdOffset));

    struct Case {
        const char* name;
        QByteArray zip;
        QStringList named;
    };
    const Case cases[] = {
        { "an entry's data holds the entries after it", quoteFollowingEntries(base, "a.jpg"),
            { "a.jpg", "b.jpg" } },
        { "two entries share one header", shared, { "a.jpg", "b.jpg" } },
        { "an entry's data runs into the central directory", intoDirectory, { "c.jpg" } },
        { "an entry's header lies inside the central directory", insideDirectory, { "c.jpg" } },
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file("overlap.zip"), c.zip);
        ZipReader reader;
        try {
            reader.open(dir.file("overlap.zip"));
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("重なっています"))) << e.message().toStdString();
            for (const QString& name : c.named)
                EXPECT_TRUE(e.message().contains(name)) << e.message().toStdString();
        }
    }

    // A local header whose extra field is longer than the directory says moves the entry's
    // data over the next header; that shows only when the entry is read.
    QByteArray longExtra = base;
    set16(longExtra, 28, 8);
    writeBytes(dir.file("extra.zip"), longExtra);
    ZipReader reader;
    reader.open(dir.file("extra.zip"));
    expectErrorNaming([&] { reader.readAll("a.jpg"); }, "a.jpg");
    expectErrorNaming([&] { reader.readAll("a.jpg"); }, QStringLiteral("重なっています"));
    EXPECT_EQ(reader.readAll("b.jpg"), two);
    EXPECT_EQ(reader.readAll("c.jpg"), "sea");
}

TEST(ZipReader, OpensArchivesOtherProjectsTestTheirReadersWith)
{
    // Python's self-running archives (package libpython3.11-testsuite): a shell script with a
    // plain archive behind it, and one whose archive zip wrote from a pipe, with Zip64 records
    // beside a plain end record; Go's Zip64 and prefixed archives (golang-1.19-src).
    const QString python = "/usr/lib/python3.11/test/ziptestdata/";
    const QString go = "/usr/share/go-1.19/src/archive/zip/testdata/";
    const struct {
        QString path;
        QString name;
        int size;
    } cases[] = {
        { python + "exe_with_zip", "testdata_module_inside_zip.py", 69 },
        { python + "exe_with_z64", "-", 69 },
        { go + "zip64.zip", "README", 36 },
        { go + "zip64-2.zip", "README", 36 },
        { go + "test-prefix.zip", "test.txt", 26 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_TRUE(QFile::exists(c.path)) << "missing: install scripts/deps.sh's packages";
        ZipReader reader;
        try {
            reader.open(c.path);
        } catch (const Error& e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        EXPECT_EQ(reader.count(), 1 + (c.name == "test.txt"));
        EXPECT_EQ(reader.readAll(c.name).size(), c.size);
    }
}
