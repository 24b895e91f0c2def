// SPDX-License-Identifier: MIT
// The unpacker's readers: libarchive first, unar and 7zz for what it cannot read; the kind of
// an archive by its bytes; the entries other writers store oddly; and the caps.
#include "catalogue/ArchiveUnpacker.h"

#include "base/Error.h"
#include "base/Types.h"
#include "catalogue/FolderRemoval.h"
#include "catalogue/ZipReader.h"
#include "setup/StartupRules.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

constexpr int kLibarchive = 0, kUnar = 1, kSevenZip = 2;

QString fixture(const QString& name)
{
    return sourceDir() + "/tests/fixtures/archives/" + name;
}

struct Page {
    QString name;
    QByteArray bytes;
};

// Unpacks the archive; the pages kept, in order, with their bytes. A failure fails the test.
std::vector<Page> unpack(const QString& archive, const QString& temp, int* reader = nullptr,
    const ArchiveUnpacker::Limits& limits = {})
{
    ArchiveUnpacker unpacker(archive, temp, limits);
    std::vector<UnpackedPage> listed;
    try {
        listed = unpacker.listPages();
        unpacker.run();
    } catch (const Error& e) {
        ADD_FAILURE() << e.message().toStdString();
        return {};
    }
    std::vector<Page> out;
    EXPECT_EQ(listed.size(), unpacker.pages().size());
    for (size_t i = 0; i < unpacker.pages().size(); ++i) {
        const UnpackedPage& page = unpacker.pages()[i];
        if (i < listed.size())
            EXPECT_EQ(listed[i].name, page.name);
        out.push_back({ page.name, readBytes(page.file) });
    }
    if (reader)
        *reader = unpacker.lastReader();
    return out;
}

// The message of the error the pass (after its names pass) ends with, and the pages kept.
QString failureOf(const QString& archive, const QString& temp, const ArchiveUnpacker::Limits& limits,
    QStringList* kept = nullptr)
{
    ArchiveUnpacker unpacker(archive, temp, limits);
    QString message;
    try {
        unpacker.listPages();
        unpacker.run();
    } catch (const Error& e) {
        message = e.message();
    }
    if (kept)
        for (const UnpackedPage& page : unpacker.pages())
            kept->append(page.name);
    return message;
}

// What a tool makes of the archive, extracted into a folder of its own: the picture files by
// their names below it.
std::vector<Page> extractedBy(const QString& program, const QStringList& args, const QString& folder)
{
    QDir().mkpath(folder);
    EXPECT_EQ(runTool(program, args, folder), 0) << program.toStdString();
    std::vector<Page> out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = path.mid(folder.size() + 1);
        if (name.endsWith(".jpg") || name.endsWith(".png"))
            out.push_back({ name, readBytes(path) });
    }
    std::sort(out.begin(), out.end(), [](const Page& a, const Page& b) { return a.name < b.name; });
    return out;
}

std::vector<Page> sortedByName(std::vector<Page> pages)
{
    std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.name < b.name; });
    return pages;
}

void expectSamePages(const std::vector<Page>& got, const std::vector<Page>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(got[i].name, expected[i].name);
        EXPECT_TRUE(got[i].bytes == expected[i].bytes) << "bytes differ";
    }
}

QStringList namesOf(const std::vector<Page>& pages)
{
    QStringList out;
    for (const Page& page : pages)
        out.append(page.name);
    return out;
}

// Three pages (one larger than a read block) and a file that is no picture.
void writeSmallBook(const QString& folder)
{
    writeBytes(folder + "/01.jpg", sampleBytes(5000, 1));
    writeBytes(folder + "/02.png", sampleBytes(300 * 1024, 2));
    writeBytes(folder + "/info.txt", sampleBytes(700, 3));
    writeBytes(folder + "/03.jpg", sampleBytes(900, 4));
}
const QStringList kSmallBook = { "01.jpg", "02.png", "info.txt", "03.jpg" };

// --- 7z with every codec and filter 7-Zip writes ----------------------------------------------

struct CodecCase {
    const char* label;
    QStringList options;
    bool libarchiveReads; // libarchive 3.6 reads it (else 7zz does)
};

class SevenZipCodecs : public ::testing::TestWithParam<CodecCase> { };

TEST_P(SevenZipCodecs, EveryPageComesAsSevenZipExtractsIt)
{
    const CodecCase& c = GetParam();
    ScratchDir dir;
    writeSmallBook(dir.file("book"));
    const QString archive = dir.file("book.cb7");
    ASSERT_EQ(runTool("7zz", QStringList { "a", "-bd", "-bso0" } + c.options + QStringList { archive } + kSmallBook,
                  dir.file("book")),
        0);
    int reader = -1;
    const std::vector<Page> pages = unpack(archive, dir.file("temp"), &reader);
    expectSamePages(sortedByName(pages), extractedBy("7zz", { "x", "-bd", "-bso0", archive }, dir.file("by7zz")));
    EXPECT_EQ(reader, c.libarchiveReads ? kLibarchive : kSevenZip);
}

INSTANTIATE_TEST_SUITE_P(Codecs, SevenZipCodecs,
    ::testing::Values(CodecCase { "lzma2", {}, true }, CodecCase { "ppmd", { "-m0=PPMd" }, true },
        CodecCase { "bzip2", { "-m0=BZip2" }, true }, CodecCase { "deflate", { "-m0=Deflate" }, true },
        CodecCase { "deflate64", { "-m0=Deflate64" }, false },
        CodecCase { "bcj_arm", { "-mf=ARM" }, true }, CodecCase { "bcj_armt", { "-mf=ARMT" }, true },
        CodecCase { "bcj_arm64", { "-mf=ARM64" }, false }, CodecCase { "bcj_ppc", { "-mf=PPC" }, true },
        CodecCase { "bcj_sparc", { "-mf=SPARC" }, true }, CodecCase { "bcj_ia64", { "-mf=IA64" }, true },
        CodecCase { "bcj_riscv", { "-mf=RISCV" }, false }, CodecCase { "delta", { "-mf=Delta:4" }, true },
        CodecCase { "bcj_over_copy", { "-m0=BCJ", "-m1=Copy" }, true },
        CodecCase { "bcj2", { "-m0=BCJ2", "-m1=LZMA", "-m2=LZMA", "-m3=LZMA", "-mb0:1", "-mb0s1:2", "-mb0s2:3" }, true }),
    [](const auto& info) { return std::string(info.param.label); });

// --- Real RAR archives libarchive does not read -------------------------------------------------

TEST(ArchiveReaders, ASolidRar4ComesWholeThroughUnar)
{
    ScratchDir dir;
    const QString archive = dir.file("komga.cbr");
    ASSERT_TRUE(QFile::copy(fixture("rar4-solid.rar"), archive));
    int reader = -1;
    const std::vector<Page> pages = unpack(archive, dir.file("temp"), &reader);
    EXPECT_EQ(namesOf(pages), QStringList({ "komga-1.png", "komga-2.png", "komga-3.png" }));
    expectSamePages(pages, extractedBy("unar", { "-q", "-D", "-o", dir.file("byunar"), archive }, dir.file("byunar")));
    EXPECT_EQ(reader, kUnar);
}

// The name RAR gives volume `n` of a book in volumes (book.partN.rar, counted from 1).
QString volumeName(int n)
{
    return QStringLiteral("book.part") + QString::number(n) + QStringLiteral(".rar");
}

// Copies of the three volumes (rar3-vols-N.rar) under the volume names RAR gives them, with the
// text entries renamed to picture names (and the header checksums made anew), so that they are
// kept as pages.
void writePictureVolumes(const QString& folder)
{
    QDir().mkpath(folder);
    ASSERT_EQ(runPython(QStringLiteral(R"(import os, struct, zlib
for n in (1, 2, 3):
    path = os.path.join(%1, 'rar3-vols-%d.rar' % n)
    data = bytearray(open(path, 'rb').read())
    pos = 7
    while pos + 7 <= len(data):
        crc, kind, flags, size = struct.unpack_from('<HBHH', data, pos)
        add = struct.unpack_from('<I', data, pos + 7)[0] if flags & 0x8000 else 0
        if kind == 0x74:
            name_size = struct.unpack_from('<H', data, pos + 26)[0]
            at = pos + 32 + (8 if flags & 0x100 else 0)
            data[at:at + name_size] = bytes(data[at:at + name_size]).replace(b'.txt', b'.png')
            struct.pack_into('<H', data, pos, zlib.crc32(bytes(data[pos + 2:pos + size])) & 0xFFFF)
        if size < 7:
            break
        pos += size + add
    open(os.path.join(%2, 'book.part%d.rar' % n), 'wb').write(data)
)")
                            .arg("'" + sourceDir() + "/tests/fixtures/archives'", "'" + folder + "'"),
                  folder),
        0);
}

TEST(ArchiveReaders, AMultiVolumeRarIsReadAcrossItsVolumes)
{
    ScratchDir dir;
    writePictureVolumes(dir.file("books"));
    const QString archive = dir.file("books/" + volumeName(1));
    int reader = -1;
    const std::vector<Page> pages = unpack(archive, dir.file("temp"), &reader);
    EXPECT_EQ(namesOf(pages), QStringList({ "vols/bigfile.png", "vols/smallfile.png" }));
    expectSamePages(pages, extractedBy("unar", { "-q", "-D", "-o", dir.file("byunar"), archive }, dir.file("byunar")));
    EXPECT_EQ(pages.front().bytes.size(), 205000); // across all three volumes
    EXPECT_EQ(reader, kUnar);
}

// --- The kind by the bytes -----------------------------------------------------------------------

TEST(ArchiveReaders, TheKindComesFromTheBytesAndTheNameBreaksTies)
{
    ScratchDir dir;
    writeSmallBook(dir.file("book"));
    const QString zip = dir.file("real.zip");
    writeZipOfFiles(zip, dir.file("book"), { "01.jpg", "03.jpg" });
    const QString sevenZip = dir.file("real.7z");
    ASSERT_EQ(runTool("7zz", { "a", "-bd", "-bso0", sevenZip, "01.jpg", "03.jpg" }, dir.file("book")), 0);
    const QString tar = dir.file("real.tar");
    ASSERT_EQ(runTool("bsdtar", { "-cf", tar, "01.jpg", "03.jpg" }, dir.file("book")), 0);
    const QString rar = dir.file("real.rar");
    ASSERT_EQ(runTool("python3", { sourceDir() + "/tests/support/make_rar.py", rar, dir.file("book"), "01.jpg", "03.jpg" },
                  dir.path()),
        0);
    // A self-extracting RAR: a program of 300 KiB before the archive.
    writeBytes(dir.file("sfx.cbr"), "MZ" + sampleBytes(300 * 1024, 9) + readBytes(rar));
    writeBytes(dir.file("text.cbz"), "no archive at all");

    struct Case {
        const char* name;
        QString copyOf;
        int kind;
    };
    const Case cases[] = {
        { "zip-named.cbr", zip, kZipArchive },
        { "zip-named.cbt", zip, kZipArchive },
        { "zip-named.cb7", zip, kZipArchive },
        { "7z-named.cbz", sevenZip, kPackedArchive },
        { "rar-named.cbz", rar, kPackedArchive },
        { "tar-named.cb7", tar, kPackedArchive },
        { "tar-named.zip", tar, kPackedArchive },
        { "sfx.cbr", {}, kPackedArchive },
        { "text.cbz", {}, kZipArchive }, // no signature: the name says, and opening it fails
        { "zip-named.jpg", zip, kFileAndFolder }, // a picture's name opens the picture's folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(c.name);
        if (!c.copyOf.isEmpty())
            ASSERT_TRUE(QFile::copy(c.copyOf, path));
        EXPECT_EQ(StartupRules::fileKindOf(path), c.kind);
        if (c.kind == kZipArchive && !c.copyOf.isEmpty()) {
            ZipReader reader;
            reader.open(path);
            EXPECT_EQ(reader.count(), 2);
        }
        if (c.kind == kPackedArchive)
            EXPECT_EQ(namesOf(unpack(path, dir.file("temp"))), QStringList({ "01.jpg", "03.jpg" }));
    }
    // The start-up opens an archive found by its bytes, whatever its name.
    const StartupRules::Decision d = StartupRules::decide({ dir.file("7z-named.cbz") }, dir.path(), 0, {}, false);
    EXPECT_EQ(d.action, StartupRules::Decision::OpenFile);
    EXPECT_EQ(d.filOrZip, kPackedArchive);
}

// A FIFO (or a device) under an archive's name is refused at once: nothing waits for a writer.
TEST(ArchiveReaders, AFifoNamedAsAnArchiveReturnsAtOnce)
{
    ScratchDir dir;
    for (const char* name : { "book.cbt", "book.cbz" }) {
        SCOPED_TRACE(name);
        const QString fifo = dir.file(name);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        auto opened = std::async(std::launch::async, [&] {
            QString message;
            const int kind = StartupRules::fileKindOf(fifo);
            try {
                if (kind == kZipArchive) {
                    ZipReader reader;
                    reader.open(fifo);
                } else {
                    ArchiveUnpacker unpacker(fifo, dir.file("temp"));
                    unpacker.listPages();
                }
            } catch (const Error& e) {
                message = e.message();
            }
            return message;
        });
        // A bound for "it ends", not a speed check.
        ASSERT_EQ(opened.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the open waits on the FIFO";
        const QString message = opened.get();
        EXPECT_TRUE(message.contains(fifo)) << message.toStdString();
    }
}

// --- Entries other writers store in their own way ------------------------------------------------

TEST(ArchiveReaders, SevenZipEntriesWithoutFileTypeBitsArePages)
{
    ScratchDir dir;
    writeSmallBook(dir.file("book"));
    const QString archive = dir.file("modes.cb7");
    // "644" keeps the permissions alone, as some writers store them; a link stays a link.
    writeBytes(dir.file("book/link.jpg"), "03.jpg");
    ASSERT_EQ(runTool("python3",
                  { sourceDir() + "/tests/support/make_7z.py", archive, dir.file("book"), "01.jpg:644", "info.txt:644",
                      "02.png:100644", "link.jpg:120777", "03.jpg:0" },
                  dir.path()),
        0);
    const std::vector<Page> pages = unpack(archive, dir.file("temp"));
    EXPECT_EQ(namesOf(pages), QStringList({ "01.jpg", "02.png", "03.jpg" }));
    for (const Page& page : pages)
        EXPECT_EQ(page.bytes, readBytes(dir.file("book/" + page.name)));
}

TEST(ArchiveReaders, LinksAndCopiesGiveTheBytesOfTheEntryTheyName)
{
    ScratchDir dir;
    writeSmallBook(dir.file("book"));
    const QByteArray first = readBytes(dir.file("book/01.jpg"));
    const QByteArray info = readBytes(dir.file("book/info.txt"));

    // tar: hard links to a page and to a file that is no picture.
    QDir().mkpath(dir.file("linked"));
    ASSERT_TRUE(QFile::copy(dir.file("book/01.jpg"), dir.file("linked/01.jpg")));
    ASSERT_TRUE(QFile::copy(dir.file("book/info.txt"), dir.file("linked/info.txt")));
    ASSERT_EQ(::link(QFile::encodeName(dir.file("linked/01.jpg")).constData(),
                  QFile::encodeName(dir.file("linked/again.jpg")).constData()),
        0);
    ASSERT_EQ(::link(QFile::encodeName(dir.file("linked/info.txt")).constData(),
                  QFile::encodeName(dir.file("linked/info.png")).constData()),
        0);
    const QString tar = dir.file("links.cbt");
    ASSERT_EQ(runTool("bsdtar", { "-cf", tar, "01.jpg", "info.txt", "again.jpg", "info.png" }, dir.file("linked")), 0);
    std::vector<Page> pages = unpack(tar, dir.file("temp"));
    EXPECT_EQ(namesOf(pages), QStringList({ "01.jpg", "again.jpg", "info.png" }));
    if (pages.size() == 3) {
        EXPECT_EQ(pages[1].bytes, first);
        EXPECT_EQ(pages[2].bytes, info);
    }

    // RAR 5: a file copy and a hard link.
    const QString rar = dir.file("copies.cbr");
    ASSERT_EQ(runTool("python3",
                  { sourceDir() + "/tests/support/make_rar.py", rar, dir.file("book"), "01.jpg", "info.txt",
                      "copy.jpg+>01.jpg", "hard.png=>info.txt", "03.jpg" },
                  dir.path()),
        0);
    pages = unpack(rar, dir.file("temp"));
    EXPECT_EQ(namesOf(pages), QStringList({ "01.jpg", "copy.jpg", "hard.png", "03.jpg" }));
    if (pages.size() == 4) {
        EXPECT_EQ(pages[1].bytes, first);
        EXPECT_EQ(pages[2].bytes, info);
        EXPECT_EQ(pages[3].bytes, readBytes(dir.file("book/03.jpg")));
    }
}

TEST(ArchiveReaders, ASelfExtractingRarOpensAtItsArchive)
{
    ScratchDir dir;
    writeSmallBook(dir.file("book"));
    const QString rar = dir.file("plain.rar");
    ASSERT_EQ(runTool("python3",
                  { sourceDir() + "/tests/support/make_rar.py", rar, dir.file("book"), "01.jpg", "02.png", "03.jpg" },
                  dir.path()),
        0);
    // Farther in than libarchive looks for it by itself.
    const QString sfx = dir.file("sfx.cbr");
    writeBytes(sfx, "MZ" + sampleBytes(2 * 1024 * 1024, 7) + readBytes(rar));
    const std::vector<Page> pages = unpack(sfx, dir.file("temp"));
    EXPECT_EQ(namesOf(pages), QStringList({ "01.jpg", "02.png", "03.jpg" }));
    if (!pages.empty())
        EXPECT_EQ(pages.back().bytes, readBytes(dir.file("book/03.jpg")));
}

TEST(ArchiveReaders, RefusalsSayWhyInTheirOwnWords)
{
    ScratchDir dir;
    writeSmallBook(dir.file("book"));
    const QString noPages = dir.file("notes.cb7");
    ASSERT_EQ(runTool("7zz", { "a", "-bd", "-bso0", noPages, "info.txt" }, dir.file("book")), 0);
    const QString encrypted = dir.file("locked.cbr");
    ASSERT_EQ(runTool("python3",
                  { sourceDir() + "/tests/support/make_rar.py", encrypted, dir.file("book"), "01.jpg", "02.png!", "03.jpg" },
                  dir.path()),
        0);

    QStringList kept;
    EXPECT_EQ(failureOf(noPages, dir.file("temp"), {}), QStringLiteral("画像がありません: ") + noPages);
    const QString message = failureOf(encrypted, dir.file("temp"), {}, &kept);
    EXPECT_EQ(message, QStringLiteral("暗号化された項目は開けません: 02.png\r\n") + encrypted);
    EXPECT_EQ(kept, QStringList({ "01.jpg" }));
}

// --- Caps ---------------------------------------------------------------------------------------

TEST(ArchiveReaders, APageTooLargeOrCompressedTooWellIsRefusedKeepingThePagesBeforeIt)
{
    ScratchDir dir;
    writeBytes(dir.file("book/01.jpg"), sampleBytes(5000, 1));
    writeBytes(dir.file("book/02.jpg"), sampleBytes(3 * 1024 * 1024, 2));
    writeBytes(dir.file("book/03.jpg"), QByteArray(24 * 1024 * 1024, '\0'));
    writeBytes(dir.file("book/04.jpg"), sampleBytes(100, 4));
    const QString archive = dir.file("caps.cb7");
    ASSERT_EQ(runTool("7zz", { "a", "-bd", "-bso0", "-ms=off", archive, "01.jpg", "02.jpg", "03.jpg", "04.jpg" },
                  dir.file("book")),
        0);

    struct Case {
        const char* label;
        ArchiveUnpacker::Limits limits;
        const char* message;
        QStringList kept;
    };
    ArchiveUnpacker::Limits small;
    small.maxEntryBytes = 2 * 1024 * 1024;
    ArchiveUnpacker::Limits ratio;
    ratio.ratioFloorBytes = 8 * 1024 * 1024;
    ArchiveUnpacker::Limits total;
    total.maxTotalBytes = 4 * 1024 * 1024;
    const Case cases[] = {
        { "one page past the largest", small, "項目が大きすぎます: 02.jpg (3145728 バイト、上限 2097152 バイト)",
            { "01.jpg" } },
        { "zeros no picture compresses to", ratio, "項目の圧縮率が画像としてありえません: 03.jpg", { "01.jpg", "02.jpg" } },
        { "all pages past the total", total, "展開する画像の合計が上限を超えます: 03.jpg", { "01.jpg", "02.jpg" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QStringList kept;
        const QString message = failureOf(archive, dir.file("temp"), c.limits, &kept);
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(archive)) << message.toStdString();
        EXPECT_EQ(kept, c.kept);
    }

    // A solid archive smaller than one read is read whole before its pages begin: the refusal
    // names the whole archive's bytes as what the page came from, never a single byte.
    const QString solid = dir.file("solid.cb7");
    ASSERT_EQ(runTool("7zz", { "a", "-bd", "-bso0", "-ms=on", solid, "01.jpg", "03.jpg" }, dir.file("book")), 0);
    const QString message = failureOf(solid, dir.file("temp"), ratio);
    const QRegularExpressionMatch told
        = QRegularExpression(QStringLiteral("^項目の圧縮率が画像としてありえません: 03.jpg \\(アーカイブの (\\d+) バイトから"))
              .match(message);
    ASSERT_TRUE(told.hasMatch()) << message.toStdString();
    EXPECT_EQ(told.captured(1).toLongLong(), QFileInfo(solid).size());

    EXPECT_TRUE(FolderRemoval::waitForAll(std::chrono::seconds(60)));
    EXPECT_EQ(treeBelow(dir.file("temp")), QStringList());
}

} // namespace
