// SPDX-License-Identifier: MIT
#include "catalogue/ArchiveUnpacker.h"

#include "base/Error.h"
#include "catalogue/DiskSpaceGuard.h"
#include "catalogue/FolderRemoval.h"
#include "catalogue/ZipCatalogue.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace duofolio;
using namespace duofolio::test;

// Readable failures: gtest finds these through the argument's (global) namespace.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// What the kept copies of `pages` make of the private folder: one file per page, flat.
QStringList treeOf(const std::vector<UnpackedPage>& pages, const QString& folder)
{
    QStringList out;
    for (const UnpackedPage& page : pages)
        out.append(page.file.mid(folder.size() + 1));
    out.sort();
    return out;
}

// The kept copy of page `index` named `name` in `folder`.
QString keptFile(const QString& folder, size_t index, const QString& name)
{
    return folder + QStringLiteral("/%1").arg(index, 6, 10, QChar(u'0')) + ZipCatalogue::extensionOf(name);
}

// What is left below `temp` once the private folders handed to the background removal are gone.
QStringList leftBelow(const QString& temp)
{
    EXPECT_TRUE(FolderRemoval::waitForAll(std::chrono::seconds(60)));
    return treeBelow(temp);
}

QStringList namesOf(const std::vector<UnpackedPage>& pages)
{
    QStringList out;
    for (const UnpackedPage& page : pages)
        out.append(page.name);
    return out;
}

QString pythonList(const QStringList& names)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
}

QString pythonString(const QString& text)
{
    return pythonList({ text }).mid(1).chopped(1);
}

// The entries of an archive as 7-Zip lists them, in archive order, with their packed sizes.
struct Listed {
    QString path;
    qint64 packedSize = 0;
};
std::vector<Listed> listedBy7z(const QString& archive)
{
    std::vector<Listed> out;
    const QList<QByteArray> lines = toolOutput("7z", { "l", "-ba", "-slt", archive }).split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("Path = "))
            out.push_back({ QString::fromUtf8(line.mid(7)) });
        else if (line.startsWith("Packed Size = ") && !out.empty())
            out.back().packedSize = line.mid(14).trimmed().toLongLong();
    }
    return out;
}

enum class Packer {
    BsdtarTar, // bsdtar's own tar (restricted pax)
    PythonGnuTar, // GNU tar headers, as Python's tarfile writes them
    Bsdtar7z, // bsdtar --format 7zip
    SevenZipSolid, // 7z a, one solid LZMA2 block
    SevenZipPlain, // 7z a -ms=off, one block per file
    SevenZipStored, // 7z a -ms=off -m0=Copy
    Rar5, // our writer, from the published format: stored entries
    Rar4, // the same in the older RAR format
};

// Packs the files (and folders, named with a trailing "/") below base into archive, in the
// order given; 7z keeps folders out of the list (it recurses into them) and orders by itself.
void pack(Packer packer, const QString& archive, const QString& base, const QStringList& names)
{
    QStringList plain; // without the trailing "/" of folders
    QStringList files;
    for (const QString& name : names) {
        plain.append(name.endsWith(u'/') ? name.chopped(1) : name);
        if (!name.endsWith(u'/'))
            files.append(name);
    }
    switch (packer) {
    case Packer::BsdtarTar:
        ASSERT_EQ(runTool("bsdtar", QStringList { "-cf", archive, "-n" } + plain, base), 0);
        return;
    case Packer::PythonGnuTar:
        ASSERT_EQ(runPython(QStringLiteral("import tarfile\n"
                                           "with tarfile.open(%1, 'w', format=tarfile.GNU_FORMAT) as t:\n"
                                           "    for n in %2:\n"
                                           "        t.add(n, recursive=False)\n")
                                .arg(pythonString(archive), pythonList(plain)),
                      base),
            0);
        return;
    case Packer::Bsdtar7z:
        ASSERT_EQ(
            runTool("bsdtar", QStringList { "--format", "7zip", "-cf", archive, "-n" } + plain, base), 0);
        return;
    case Packer::SevenZipSolid:
        ASSERT_EQ(runTool("7z", QStringList { "a", "-bd", "-t7z", "-ms=on", archive } + files, base), 0);
        return;
    case Packer::SevenZipPlain:
        ASSERT_EQ(runTool("7z", QStringList { "a", "-bd", "-t7z", "-ms=off", archive } + files, base), 0);
        return;
    case Packer::SevenZipStored:
        ASSERT_EQ(
            runTool("7z", QStringList { "a", "-bd", "-t7z", "-ms=off", "-m0=Copy", archive } + files, base),
            0);
        return;
    case Packer::Rar5:
    case Packer::Rar4:
        ASSERT_EQ(runTool("python3",
                      QStringList { sourceDir() + "/tests/support/make_rar.py" }
                          + (packer == Packer::Rar4 ? QStringList { "--rar4" } : QStringList())
                          + QStringList { archive, base } + names,
                      base),
            0);
        return;
    }
}

bool keepsGivenOrder(Packer packer)
{
    return packer == Packer::BsdtarTar || packer == Packer::PythonGnuTar || packer == Packer::Rar5
        || packer == Packer::Rar4;
}

struct BookFile {
    QString name; // ends in "/" for a folder
    int size = 0;
    uint32_t seed = 0;
    QByteArray bytes() const { return sampleBytes(size, seed); }
};

void writeBook(const QString& base, const std::vector<BookFile>& book)
{
    for (const BookFile& file : book) {
        if (file.name.endsWith(u'/'))
            QDir().mkpath(base + u'/' + file.name);
        else
            writeBytes(base + u'/' + file.name, file.bytes());
    }
}

QStringList namesIn(const std::vector<BookFile>& book)
{
    QStringList out;
    for (const BookFile& file : book)
        out.append(file.name);
    return out;
}

const BookFile* findIn(const std::vector<BookFile>& book, const QString& name)
{
    for (const BookFile& file : book)
        if (file.name == name)
            return &file;
    return nullptr;
}

// A disk of `budget` bytes past the margin for the private folders below `temp`: what the
// copies written there take is no longer free.
DiskSpaceGuard smallDisk(const QString& temp, qint64 budget)
{
    return DiskSpaceGuard([temp, budget](const QString&) -> std::optional<uint64_t> {
        qint64 used = 0;
        QDirIterator it(temp, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            used += it.fileInfo().size();
        }
        return DiskSpaceGuard::kMargin + uint64_t(std::max<qint64>(0, budget - used));
    });
}

// --- Books packed by each writer ---------------------------------------------------------------

struct KindCase {
    const char* label;
    Packer packer;
    const char* extension;
};

class ArchiveKinds : public ::testing::TestWithParam<KindCase> { };

// Pictures in an order no sort gives, a picture larger than a read block, a Japanese name,
// folders, and entries that are no pictures (".JPG" is not a picture name, as in a ZIP list).
const std::vector<BookFile> kBook = {
    { "p/", 0, 0 },
    { "p/10.png", 3000, 1 },
    { "p/2.jpg", 2500, 2 },
    { "info.txt", 400, 3 },
    { "p/1.jpg", 1500 * 1024, 4 },
    { "cover.JPG", 700, 5 },
    { QStringLiteral("第1話/"), 0, 0 },
    { QStringLiteral("第1話/表紙.webp"), 900, 6 },
    { "empty.gif", 0, 7 },
    { "notes/", 0, 0 },
    { "notes/readme.md", 300, 8 },
    { "a.bmp", 1200, 9 },
};

TEST_P(ArchiveKinds, KeepsThePictureEntriesInArchiveOrder)
{
    const KindCase& c = GetParam();
    ScratchDir dir;
    writeBook(dir.file("book"), kBook);
    const QString archive = dir.file(QStringLiteral("book.") + c.extension);
    pack(c.packer, archive, dir.file("book"), namesIn(kBook));

    // Archive order as 7-Zip reads it; where the writer keeps the order it was given, that order.
    QStringList expected;
    for (const Listed& listed : listedBy7z(archive))
        if (listed.path.endsWith(".png") || listed.path.endsWith(".jpg") || listed.path.endsWith(".webp")
            || listed.path.endsWith(".gif") || listed.path.endsWith(".bmp"))
            expected.append(listed.path);
    if (keepsGivenOrder(c.packer)) {
        EXPECT_EQ(expected,
            QStringList({ "p/10.png", "p/2.jpg", "p/1.jpg", QStringLiteral("第1話/表紙.webp"), "empty.gif",
                "a.bmp" }));
    }

    const QString temp = dir.file("temp");
    {
        ArchiveUnpacker unpacker(archive, temp);
        // The names pass lists what the pass keeps, where it keeps it, before it runs, and
        // writes nothing.
        const std::vector<UnpackedPage> listed = unpacker.listPages();
        EXPECT_EQ(treeBelow(unpacker.folder()), QStringList());
        std::vector<ArchiveUnpacker::Progress> reports;
        unpacker.run([&](const ArchiveUnpacker::Progress& p) { reports.push_back(p); });

        EXPECT_EQ(namesOf(unpacker.pages()), expected);
        EXPECT_EQ(namesOf(listed), expected);
        EXPECT_EQ(unpacker.keptCount(), int(expected.size()));
        for (size_t i = 0; i < listed.size() && i < unpacker.pages().size(); ++i) {
            SCOPED_TRACE(listed[i].name.toStdString());
            EXPECT_EQ(listed[i].file, unpacker.pages()[i].file);
            EXPECT_EQ(listed[i].size, unpacker.pages()[i].size);
            EXPECT_EQ(unpacker.pageAt(int(i)).file, unpacker.pages()[i].file);
        }
        const QString folder = unpacker.folder();
        EXPECT_TRUE(folder.startsWith(temp + "/unpack-" + QString::number(getpid()) + "-"))
            << folder.toStdString();
        for (size_t i = 0; i < unpacker.pages().size(); ++i) {
            const UnpackedPage& page = unpacker.pages()[i];
            SCOPED_TRACE(page.name.toStdString());
            const BookFile* source = findIn(kBook, page.name);
            ASSERT_NE(source, nullptr);
            EXPECT_EQ(page.file, keptFile(folder, i, page.name));
            EXPECT_EQ(readBytes(page.file), source->bytes());
            EXPECT_EQ(page.size, source->size);
        }
        // Nothing but the kept pages, in a folder only we can enter, files only we can read.
        EXPECT_EQ(treeBelow(folder), treeOf(unpacker.pages(), folder));
        struct stat st;
        ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ASSERT_EQ(stat(QFile::encodeName(unpacker.pages()[0].file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        // A report after each kept page, the bytes read growing up to the archive's size.
        ASSERT_GE(reports.size(), expected.size());
        int pagesSeen = 0;
        qint64 lastRead = 0;
        for (const ArchiveUnpacker::Progress& p : reports) {
            EXPECT_TRUE(p.pages == pagesSeen || p.pages == pagesSeen + 1);
            pagesSeen = p.pages;
            EXPECT_GE(p.bytesRead, lastRead);
            lastRead = p.bytesRead;
            EXPECT_EQ(p.archiveSize, QFileInfo(archive).size());
            EXPECT_LE(p.bytesRead, p.archiveSize);
        }
        EXPECT_EQ(pagesSeen, expected.size());
    }
    EXPECT_EQ(leftBelow(temp), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Writers, ArchiveKinds,
    ::testing::Values(KindCase { "bsdtar_tar", Packer::BsdtarTar, "cbt" },
        KindCase { "gnu_tar", Packer::PythonGnuTar, "tar" },
        KindCase { "bsdtar_7z", Packer::Bsdtar7z, "cb7" },
        KindCase { "p7zip_solid", Packer::SevenZipSolid, "7z" },
        KindCase { "p7zip_non_solid", Packer::SevenZipPlain, "cb7" },
        KindCase { "p7zip_stored", Packer::SevenZipStored, "7z" },
        KindCase { "rar5_stored", Packer::Rar5, "cbr" }, KindCase { "rar4_stored", Packer::Rar4, "rar" }),
    [](const auto& info) { return std::string(info.param.label); });

// --- Hostile entries ------------------------------------------------------------------------------

struct Kept {
    const char* name;
    const char* bytes;
};

// Unpacks the archive and expects exactly these pages, each a file of the private folder, with
// nothing else made (no link, device or FIFO) and nothing left once the unpacker ends.
void expectKept(const QString& archive, const QString& temp, const std::vector<Kept>& expected)
{
    {
        ArchiveUnpacker unpacker(archive, temp);
        unpacker.run();
        const std::vector<UnpackedPage>& pages = unpacker.pages();
        ASSERT_EQ(pages.size(), expected.size()) << namesOf(pages).join(", ").toStdString();
        for (size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(expected[i].name);
            EXPECT_EQ(pages[i].name, QString::fromUtf8(expected[i].name));
            EXPECT_EQ(pages[i].file, keptFile(unpacker.folder(), i, pages[i].name));
            EXPECT_EQ(readBytes(pages[i].file), QByteArray(expected[i].bytes));
        }
        EXPECT_EQ(treeBelow(unpacker.folder()), treeOf(pages, unpacker.folder()));
    }
    EXPECT_EQ(leftBelow(temp), QStringList());
}

const QByteArray kLongName = "long/" + QByteArray(300, 'x') + ".png";

TEST(ArchiveUnpacker, HostileTarEntriesStayInsideThePrivateFolder)
{
    ScratchDir dir;
    const QString outside = dir.file("outside");
    QDir().mkpath(outside);
    const QString archive = dir.file("hostile.cbt");
    ASSERT_EQ(runPython(QStringLiteral(R"(import io, tarfile
outside = %1
def add(t, name, data=b'', kind=tarfile.REGTYPE, link=''):
    info = tarfile.TarInfo(name)
    info.type = kind
    info.linkname = link
    info.size = len(data) if kind == tarfile.REGTYPE else 0
    info.devmajor, info.devminor = 1, 3
    t.addfile(info, io.BytesIO(data) if kind == tarfile.REGTYPE else None)
with tarfile.open(%2, 'w', format=tarfile.PAX_FORMAT) as t:
    add(t, '../escape.jpg', b'escape')
    add(t, '/abs/olute.jpg', b'absolute')
    add(t, 'a/../../up.png', b'up')
    add(t, 'C:\\win\\back.jpg', b'back')
    add(t, 'out', kind=tarfile.SYMTYPE, link=outside)
    add(t, 'out/through.jpg', b'through')
    add(t, 'link.jpg', kind=tarfile.SYMTYPE, link=outside + '/target.jpg')
    add(t, 'hard.jpg', kind=tarfile.LNKTYPE, link='../escape.jpg')
    add(t, 'fifo.jpg', kind=tarfile.FIFOTYPE)
    add(t, 'char.jpg', kind=tarfile.CHRTYPE)
    add(t, 'block.png', kind=tarfile.BLKTYPE)
    add(t, 'dup.jpg', b'first')
    add(t, 'dup.jpg', b'second')
    add(t, 'folder.jpg/', kind=tarfile.DIRTYPE)
    add(t, 'long/' + 'x' * 300 + '.png', b'long')
)")
                            .arg(pythonString(outside), pythonString(archive)),
                  dir.path()),
        0);

    expectKept(archive, dir.file("temp"),
        {
            { "../escape.jpg", "escape" },
            { "/abs/olute.jpg", "absolute" },
            { "a/../../up.png", "up" },
            { "C:\\win\\back.jpg", "back" },
            { "out/through.jpg", "through" },
            // A hard link gives the bytes of the entry it names.
            { "hard.jpg", "escape" },
            { "dup.jpg", "first" },
            { "dup.jpg", "second" },
            // Longer than a file name may be: the copy's name is the page's number.
            { kLongName.constData(), "long" },
        });
    EXPECT_EQ(treeBelow(outside), QStringList());
    EXPECT_EQ(treeBelow(dir.path()), QStringList({ "hostile.cbt", "outside/", "temp/" }));
}

// RAR 5 keeps links as redirection records; a hard link there gives its target's bytes.
TEST(ArchiveUnpacker, HostileRar5EntriesStayInsideThePrivateFolder)
{
    ScratchDir dir;
    const QString outside = dir.file("outside");
    QDir().mkpath(outside);
    writeBytes(dir.file("escape.jpg"), "escape");
    writeBytes(dir.file("up.png"), "up");
    writeBytes(dir.file("src/dup.jpg"), "dup");
    writeBytes(dir.file("src/out/through.jpg"), "through");
    QDir().mkpath(dir.file("src/a"));
    const QString archive = dir.file("hostile.cbr");
    ASSERT_EQ(runTool("python3",
                  { sourceDir() + "/tests/support/make_rar.py", archive, dir.file("src"), "../escape.jpg",
                      "a/../../up.png", "hard.jpg=>../escape.jpg", "link.jpg->" + outside + "/target.jpg",
                      "out->" + outside, "out/through.jpg", "dup.jpg", "dup.jpg" },
                  dir.path()),
        0);
    expectKept(archive, dir.file("temp"),
        {
            { "../escape.jpg", "escape" },
            { "a/../../up.png", "up" },
            { "hard.jpg", "escape" },
            { "out/through.jpg", "through" },
            { "dup.jpg", "dup" },
            { "dup.jpg", "dup" },
        });
    EXPECT_EQ(treeBelow(outside), QStringList());
}

// --- Damaged and cut archives ---------------------------------------------------------------------

enum class Damage {
    CutInHalf, // the archive's first half only
    FlipData, // a byte in the middle of the page's stored bytes
    FlipPacked, // a byte in the middle of the page's packed stream (7z, one block per file)
    FlipSolid, // a byte in the middle of the one packed stream of a solid 7z
    FlipHeader, // a byte in the name field of the page's header (tar, RAR 5)
};

struct DamageCase {
    const char* label;
    Packer packer;
    const char* extension;
    Damage damage;
    int page; // the damaged page (0-based) where the damage is in one
    const char* head; // how the error begins
    int kept; // pages kept before the failure; -1: any, the error naming the next page
    bool namesPage; // the error names the page after the kept ones
};

class DamagedArchives : public ::testing::TestWithParam<DamageCase> { };

// Five pages of 40 KiB, so that half the archive ends inside the third.
std::vector<BookFile> damageBook()
{
    std::vector<BookFile> book;
    for (int i = 1; i <= 5; ++i)
        book.push_back({ QStringLiteral("%1.jpg").arg(i, 2, 10, QChar(u'0')), 40 * 1024, uint32_t(100 + i) });
    return book;
}

TEST_P(DamagedArchives, FailNamingTheEntryAndKeepThePagesBeforeIt)
{
    const DamageCase& c = GetParam();
    ScratchDir dir;
    const std::vector<BookFile> book = damageBook();
    writeBook(dir.file("book"), book);
    const QString archive = dir.file(QStringLiteral("book.") + c.extension);
    pack(c.packer, archive, dir.file("book"), namesIn(book));
    QByteArray bytes = readBytes(archive);
    const QByteArray page = book[size_t(c.page)].bytes();
    const qsizetype at = bytes.indexOf(page); // stored formats only
    switch (c.damage) {
    case Damage::CutInHalf:
        bytes.truncate(bytes.size() / 2);
        break;
    case Damage::FlipData:
        ASSERT_GT(at, 0);
        bytes[at + page.size() / 2] = char(bytes[at + page.size() / 2] ^ 0x55);
        break;
    case Damage::FlipPacked: {
        qint64 start = 32; // after the signature header, the packed streams in file order
        const std::vector<Listed> listed = listedBy7z(archive);
        ASSERT_EQ(listed.size(), book.size());
        for (int i = 0; i < c.page; ++i)
            start += listed[size_t(i)].packedSize;
        const qint64 middle = start + listed[size_t(c.page)].packedSize / 2;
        bytes[middle] = char(bytes[middle] ^ 0x55);
        break;
    }
    case Damage::FlipSolid: {
        const qint64 middle = 32 + listedBy7z(archive).front().packedSize / 2;
        bytes[middle] = char(bytes[middle] ^ 0x55);
        break;
    }
    case Damage::FlipHeader: {
        ASSERT_GT(at, 0);
        // The page's name is the last field before its data in a RAR header; a tar header
        // (512 bytes) begins with it.
        const qsizetype name = c.packer == Packer::Rar5 || c.packer == Packer::Rar4 ? at - 3 : at - 512 + 1;
        bytes[name] = char(bytes[name] ^ 0x01);
        break;
    }
    }
    writeBytes(archive, bytes);

    const QString temp = dir.file("temp");
    {
        ArchiveUnpacker unpacker(archive, temp);
        // The names pass reads headers only: it may list past the damage, never fewer pages
        // than the pass keeps, the same ones first. An archive that cannot be opened fails
        // it as it fails the pass.
        std::vector<UnpackedPage> listed;
        QString listFailure;
        try {
            listed = unpacker.listPages();
        } catch (const Error& e) {
            listFailure = e.message();
        }
        QString message;
        try {
            unpacker.run();
        } catch (const Error& e) {
            message = e.message();
        }
        if (!listFailure.isEmpty()) {
            EXPECT_EQ(listFailure.section(u':', 0, 0), message.section(u':', 0, 0));
            EXPECT_TRUE(unpacker.pages().empty());
        }
        ASSERT_GE(listed.size(), unpacker.pages().size());
        for (size_t i = 0; i < unpacker.pages().size(); ++i) {
            EXPECT_EQ(listed[i].name, unpacker.pages()[i].name);
            EXPECT_EQ(listed[i].file, unpacker.pages()[i].file);
        }
        if (c.damage == Damage::FlipData || c.damage == Damage::FlipPacked) // the headers are whole
            EXPECT_EQ(int(listed.size()), int(book.size()));
        ASSERT_TRUE(message.startsWith(QString::fromUtf8(c.head))) << message.toStdString();
        EXPECT_TRUE(message.contains(archive)) << message.toStdString();
        const int kept = int(unpacker.pages().size());
        if (c.kept >= 0)
            EXPECT_EQ(kept, c.kept) << message.toStdString();
        ASSERT_LT(kept, int(book.size()));
        if (c.namesPage)
            EXPECT_TRUE(message.contains(book[size_t(kept)].name + " (")) << message.toStdString();
        // The pages before it are whole; the one that failed left nothing behind.
        for (int i = 0; i < kept; ++i) {
            EXPECT_EQ(unpacker.pages()[size_t(i)].name, book[size_t(i)].name);
            EXPECT_EQ(readBytes(unpacker.pages()[size_t(i)].file), book[size_t(i)].bytes());
        }
        EXPECT_EQ(treeBelow(unpacker.folder()), treeOf(unpacker.pages(), unpacker.folder()));
    }
    EXPECT_EQ(leftBelow(temp), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedArchives,
    ::testing::Values(DamageCase { "tar_cut_in_half", Packer::BsdtarTar, "cbt", Damage::CutInHalf, 2,
                          "項目を展開できません: 03.jpg", 2, true },
        DamageCase { "rar5_cut_in_half", Packer::Rar5, "cbr", Damage::CutInHalf, 2,
            "項目を展開できません: 03.jpg", 2, true },
        // 7z keeps its directory at the end: a first half lists nothing.
        DamageCase { "7z_cut_in_half", Packer::SevenZipStored, "cb7", Damage::CutInHalf, 2,
            "アーカイブを開けません", 0, false },
        // A flipped data byte shows only where a checksum is checked: tar has none, and
        // libarchive checks a RAR entry's CRC only when it decompresses, not for stored data.
        DamageCase { "7z_stored_flipped_byte", Packer::SevenZipStored, "cb7", Damage::FlipData, 2,
            "項目を展開できません: 03.jpg", 2, true },
        DamageCase { "7z_lzma_flipped_byte", Packer::SevenZipPlain, "7z", Damage::FlipPacked, 2,
            "項目を展開できません: 03.jpg", 2, true },
        DamageCase { "7z_solid_flipped_byte", Packer::SevenZipSolid, "7z", Damage::FlipSolid, 0,
            "項目を展開できません", -1, true },
        // A damaged header has no name to give; the error names the entry before it.
        DamageCase { "tar_damaged_header", Packer::BsdtarTar, "tar", Damage::FlipHeader, 2,
            "アーカイブを読み込めません", 2, false },
        DamageCase { "rar4_cut_in_half", Packer::Rar4, "cbr", Damage::CutInHalf, 2,
            "項目を展開できません: 03.jpg", 2, true },
        DamageCase { "rar4_damaged_header", Packer::Rar4, "rar", Damage::FlipHeader, 2,
            "アーカイブを読み込めません", 2, false },
        DamageCase { "rar5_damaged_header", Packer::Rar5, "rar", Damage::FlipHeader, 2,
            "アーカイブを読み込めません", 2, false }),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ArchiveUnpacker, DamagedHeaderNamesTheEntryBeforeIt)
{
    ScratchDir dir;
    const std::vector<BookFile> book = damageBook();
    writeBook(dir.file("book"), book);
    const QString archive = dir.file("book.cbt");
    pack(Packer::BsdtarTar, archive, dir.file("book"), namesIn(book));
    QByteArray bytes = readBytes(archive);
    const qsizetype at = bytes.indexOf(book[2].bytes());
    bytes[at - 512 + 1] = char(bytes[at - 512 + 1] ^ 0x01);
    writeBytes(archive, bytes);
    ArchiveUnpacker unpacker(archive, dir.file("temp"));
    try {
        unpacker.run();
        FAIL() << "a damaged header was read";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("直前の項目: 02.jpg"))) << e.message().toStdString();
    }
}

// --- Archives that are refused whole ----------------------------------------------------------

TEST(ArchiveUnpacker, RefusesWhatItCannotOpen)
{
    ScratchDir dir;
    writeBook(dir.file("book"), damageBook());
    const QString zip = dir.file("zip.cbr");
    writeZipOfFiles(zip, dir.file("book"), { "01.jpg", "02.jpg" });
    writeBytes(dir.file("text.cb7"), "not an archive at all\n");
    writeBytes(dir.file("empty.cbt"), QByteArray());
    ASSERT_EQ(
        runTool("bsdtar", { "-czf", dir.file("gzipped.cbt"), "-C", dir.file("book"), "01.jpg" }, dir.path()),
        0);
    QDir().mkpath(dir.file("folder.cbr"));

    struct Case {
        const char* file;
        const char* head;
    };
    const Case cases[] = {
        { "zip.cbr", "アーカイブを開けません" }, // a ZIP is not read through this path
        { "text.cb7", "アーカイブを開けません" },
        { "empty.cbt", "アーカイブを開けません" },
        { "gzipped.cbt", "アーカイブを開けません" }, // .cbt is a plain tar
        { "missing.cbr", "アーカイブを開けません" },
        { "folder.cbr", "アーカイブを開けません" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.file(c.file);
        ArchiveUnpacker unpacker(path, dir.file("temp"));
        try {
            unpacker.run();
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.head) + ": " + path + " ("))
                << e.message().toStdString();
        }
        EXPECT_TRUE(unpacker.pages().empty());
    }
    EXPECT_EQ(leftBelow(dir.file("temp")), QStringList());
}

TEST(ArchiveUnpacker, EncryptedEntriesAreErrorsNamingThem)
{
    ScratchDir dir;
    writeBook(dir.file("book"), { { "info.txt", 100, 1 }, { "01.jpg", 5000, 2 }, { "02.jpg", 5000, 3 } });
    struct Case {
        const char* label;
        QStringList options;
        const char* message; // the first line
    };
    const Case cases[] = {
        { "data", { "-pSecret" }, "暗号化された項目は開けません: 01.jpg" },
        { "data_and_names", { "-pSecret", "-mhe=on" }, "暗号化されたアーカイブは開けません: " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString archive = dir.file(QStringLiteral("%1.cb7").arg(c.label));
        ASSERT_EQ(runTool("7z",
                      QStringList { "a", "-bd", archive } + c.options
                          + QStringList { "info.txt", "01.jpg", "02.jpg" },
                      dir.file("book")),
            0);
        ArchiveUnpacker unpacker(archive, dir.file("temp"));
        try {
            unpacker.run();
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(archive)) << e.message().toStdString();
        }
        EXPECT_TRUE(unpacker.pages().empty());
        EXPECT_EQ(treeBelow(unpacker.folder()), QStringList());
    }
    EXPECT_EQ(leftBelow(dir.file("temp")), QStringList());
}

// --- A disk too small -----------------------------------------------------------------------------

TEST(ArchiveUnpacker, PagesThatWouldFillTheDiskAreRefusedNamingThem)
{
    const Packer packers[] = { Packer::BsdtarTar, Packer::SevenZipSolid, Packer::Rar5, Packer::Rar4 };
    for (const Packer packer : packers) {
        SCOPED_TRACE(int(packer));
        ScratchDir dir;
        const std::vector<BookFile> book = damageBook();
        writeBook(dir.file("book"), book);
        const QString archive = dir.file("book.cbr");
        pack(packer, archive, dir.file("book"), namesIn(book));
        const QString temp = dir.file("temp");
        {
            // Room for two and a half pages.
            ArchiveUnpacker unpacker(archive, temp);
            unpacker.setDiskSpaceGuard(smallDisk(temp, book[0].size * 5 / 2));
            try {
                unpacker.run();
                ADD_FAILURE() << "the disk filled";
            } catch (const Error& e) {
                EXPECT_TRUE(e.message().startsWith(
                    QStringLiteral("項目を展開できません: 03.jpg (一時フォルダのディスクの空きが足りません")))
                    << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(archive));
            }
            EXPECT_EQ(namesOf(unpacker.pages()), QStringList({ "01.jpg", "02.jpg" }));
            EXPECT_EQ(treeBelow(unpacker.folder()), treeOf(unpacker.pages(), unpacker.folder()));
        }
        EXPECT_EQ(leftBelow(temp), QStringList());
    }
}

// --- Cancel and the end of the object -----------------------------------------------------------

// Holds a pass at its first kept page until released.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;

    void arrive()
    {
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
    }
    void waitUntilReached()
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [this] { return reached; }));
    }
    void release()
    {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

class Cancelling : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeBook(mDir.file("book"), damageBook());
        pack(Packer::SevenZipSolid, mArchive, mDir.file("book"), namesIn(damageBook()));
    }
    ScratchDir mDir;
    QString mArchive = mDir.file("book.cb7");
    QString mTemp = mDir.file("temp");
};

TEST_F(Cancelling, FromAnotherThreadStopsThePass)
{
    {
        ArchiveUnpacker unpacker(mArchive, mTemp);
        Gate gate;
        QString message;
        std::thread worker([&] {
            try {
                unpacker.run([&](const ArchiveUnpacker::Progress& p) {
                    if (p.pages == 1)
                        gate.arrive();
                });
            } catch (const Error& e) {
                message = e.message();
            }
        });
        gate.waitUntilReached();
        unpacker.cancel();
        gate.release();
        worker.join();
        EXPECT_TRUE(message.contains(QStringLiteral("取り消しました"))) << message.toStdString();
        EXPECT_TRUE(message.contains(mArchive));
        EXPECT_EQ(namesOf(unpacker.pages()), QStringList({ "01.jpg" }));
        // The page kept is whole; what the helper wrote ahead goes with the folder.
        EXPECT_TRUE(treeBelow(unpacker.folder()).contains(treeOf(unpacker.pages(), unpacker.folder()).first()));
        EXPECT_EQ(readBytes(unpacker.pages()[0].file), damageBook()[0].bytes());
    }
    EXPECT_EQ(leftBelow(mTemp), QStringList());
}

// The window follows a pass on a worker: what is kept so far is whole and can be read, and
// a wait for a page not kept yet ends when it is, or when the pass ends without it.
TEST_F(Cancelling, KeptPagesCanBeFollowedWhileThePassRuns)
{
    const std::vector<BookFile> book = damageBook();
    {
        ArchiveUnpacker unpacker(mArchive, mTemp);
        Gate gate;
        unpacker.setEntryGate([&](int page, const std::atomic<bool>&) {
            if (page == 2)
                gate.arrive();
        });
        std::thread worker([&] { unpacker.run(); });
        gate.waitUntilReached();
        EXPECT_EQ(unpacker.keptCount(), 2);
        EXPECT_FALSE(unpacker.hasEnded());
        EXPECT_EQ(readBytes(unpacker.pageAt(1).file), book[1].bytes());
        EXPECT_TRUE(unpacker.pageAt(2).file.isEmpty());
        EXPECT_FALSE(unpacker.waitForKept(3, std::chrono::milliseconds(20)));
        EXPECT_TRUE(unpacker.waitForKept(2, std::chrono::milliseconds(0)));
        // The helper may have written pages ahead of those the pass has taken as kept.
        const QStringList tree = treeBelow(unpacker.folder());
        for (const QString& kept : treeOf(unpacker.pages(), unpacker.folder()))
            EXPECT_TRUE(tree.contains(kept)) << kept.toStdString();
        gate.release();
        EXPECT_TRUE(unpacker.waitForKept(5, std::chrono::seconds(60)));
        worker.join();
        EXPECT_TRUE(unpacker.hasEnded());
        // A wait for more than the archive holds ends with the pass.
        EXPECT_FALSE(unpacker.waitForKept(6, std::chrono::seconds(60)));
        EXPECT_EQ(readBytes(unpacker.pageAt(4).file), book[4].bytes());
        EXPECT_EQ(treeBelow(unpacker.folder()), treeOf(unpacker.pages(), unpacker.folder()));
    }
    EXPECT_EQ(leftBelow(mTemp), QStringList());
}

TEST_F(Cancelling, BeforeThePassReadsNothing)
{
    {
        ArchiveUnpacker unpacker(mArchive, mTemp);
        unpacker.cancel();
        EXPECT_THROW(unpacker.run(), Error);
        EXPECT_TRUE(unpacker.pages().empty());
    }
    EXPECT_EQ(leftBelow(mTemp), QStringList());
}

TEST_F(Cancelling, TheObjectsEndWaitsForItsPassAndLeavesNothing)
{
    auto* unpacker = new ArchiveUnpacker(mArchive, mTemp);
    Gate gate;
    std::atomic<bool> ended { false };
    std::thread worker([&] {
        try {
            unpacker->run([&](const ArchiveUnpacker::Progress& p) {
                if (p.pages == 1)
                    gate.arrive();
            });
        } catch (const Error&) {
        }
        ended = true;
    });
    gate.waitUntilReached();
    std::thread ender([&] { delete unpacker; });
    gate.release();
    ender.join();
    worker.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(leftBelow(mTemp), QStringList());
}

// --- Names and leftovers ---------------------------------------------------------------------------

TEST(ArchiveUnpacker, ReadsTheNamesOfItsArchives)
{
    struct Case {
        const char* path;
        bool read;
    };
    const Case cases[] = {
        { "/books/a.rar", true },
        { "/books/a.CBR", true },
        { "b.7z", true },
        { "b.Cb7", true },
        { "c.tar", true },
        { "c.cbt", true },
        { "d.zip", false },
        { "d.cbz", false },
        { "e.tar.gz", false },
        { "f.rar.txt", false },
        { "rar", false },
        { "/books/7z/page.jpg", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveUnpacker::isUnpackedArchiveName(QString::fromUtf8(c.path)), c.read) << c.path;
}

TEST(ArchiveUnpacker, LeftoversOfEndedProcessesAreRemoved)
{
    ScratchDir dir;
    const QString temp = dir.file("temp");
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const QString dead = QStringLiteral("unpack-%1-").arg(ended);

    writeBytes(temp + "/" + dead + "aB3xYz/000000/p.jpg", "left");
    writeBytes(temp + "/" + dead + "QQQQQQ/000001/q.jpg", "left");
    writeBytes(dir.file("outside/keep.jpg"), "keep");
    ASSERT_TRUE(QFile::link(dir.file("outside"), temp + "/" + dead + "link00"));
    writeBytes(temp + "/copy-abcdef/x.jpg", "another kind of copy");
    writeBytes(temp + "/unpack-1-abcdef/000000/init.jpg", "a running process's");
    writeBytes(temp + "/" + dead + "toolongname/a.jpg", "not ours");
    ArchiveUnpacker mine(dir.file("none.cbr"), temp);

    ArchiveUnpacker::removeLeftovers(temp);
    QStringList expected({ "copy-abcdef/", "copy-abcdef/x.jpg", dead + "link00 (link)", dead + "toolongname/",
        dead + "toolongname/a.jpg", QFileInfo(mine.folder()).fileName() + "/", "unpack-1-abcdef/",
        "unpack-1-abcdef/000000/", "unpack-1-abcdef/000000/init.jpg" });
    expected.sort();
    EXPECT_EQ(treeBelow(temp), expected);
    EXPECT_EQ(readBytes(dir.file("outside/keep.jpg")), QByteArray("keep"));
}

TEST(ArchiveUnpacker, AFolderThatCannotBeMadeIsAnError)
{
    ScratchDir dir;
    writeBytes(dir.file("file"), "in the way");
    EXPECT_THROW(ArchiveUnpacker(dir.file("a.cbr"), dir.file("file/temp")), Error);
}

} // namespace
