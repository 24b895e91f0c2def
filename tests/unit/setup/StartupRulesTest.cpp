// SPDX-License-Identifier: MIT
#include "setup/StartupRules.h"

#include "base/Types.h"
#include "catalogue/ArchiveUnpacker.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace duofolio;
using D = StartupRules::Decision;

TEST(StartupRules, PathTests)
{
    struct Case {
        const char* path;
        bool hasExtension;
        const char* extension;
        const char* folder;
    };
    const Case cases[] = {
        { "/pics/photo.JPG", true, ".jpg", "/pics" },
        { "/pics/2024.05", true, ".05", "/pics" },
        { "/pics/README", false, "", "/pics" },
        { "/a.b/README", false, "", "/a.b" },
        { "C:\\books\\Vol.1\\x", false, "", "C:\\books\\Vol.1" },
        { "/pics/.hidden", true, ".hidden", "/pics" },
        { "/photo.png", true, ".png", "/" },
        { "book.tar.ZIP", true, ".zip", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(StartupRules::hasExtension(c.path), c.hasExtension);
        EXPECT_EQ(StartupRules::lowerExtension(c.path).toStdString(), c.extension);
        EXPECT_EQ(StartupRules::folderOf(c.path).toStdString(), c.folder);
    }
}

TEST(StartupRules, DecidesWhatTheStartOpens)
{
    struct Case {
        const char* name;
        QStringList args;
        int filOrZip; // as the settings read left them
        const char* remembered;
        bool openOnStart;
        D::Action action;
        int expectedKind;
        const char* expectedPath;
        bool expectedOpenOnStart;
        bool notice;
    };
    const Case cases[] = {
        { "nothing remembered", {}, 0, "", false, D::Nothing, 0, "", false, false },
        { "image in upper case, relative", { "photo.JPG" }, 2, "/old", true, D::OpenFile, 0,
            "/home/u/pics/photo.JPG", true, false },
        { "zip archive", { "/books/BOOK.ZIP" }, 0, "", false, D::OpenFile, 1, "/books/BOOK.ZIP", true,
            false },
        { "not an image", { "notes.txt" }, 2, "/old", true, D::Nothing, 2, "/home/u/pics/notes.txt", false,
            true },
        { "folder with a dot", { "/x/2024.05" }, 0, "", false, D::Nothing, 0, "/x/2024.05", false, true },
        { "no extension is a folder", { "README" }, 1, "/b.zip", true, D::OpenFolder, 1,
            "/home/u/pics/README", false, false },
        { "dots resolved", { "../a/./b/" }, 0, "", false, D::OpenFolder, 0, "/home/u/a/b", false, false },
        { "two arguments", { "a.jpg", "b.jpg" }, 1, "/b.zip", true, D::Nothing, 1, "/b.zip", true, false },
        { "remembered folder", {}, 2, "/pics", true, D::OpenFolder, 2, "/pics", true, false },
        { "remembered zip", {}, 0, "/b/Vol.Zip", true, D::OpenFile, 1, "/b/Vol.Zip", true, false },
        { "kind 7, existing image", {}, 7, "/p/a.png", true, D::OpenFile, 0, "/p/a.png", true, false },
        { "kind 7, existing zip", {}, 7, "/p/a.zip", true, D::OpenFile, 1, "/p/a.zip", true, false },
        { "kind 7, path gone", {}, 7, "/p/a.zip", false, D::Nothing, 7, "/p/a.zip", false, false },
        { "comic book archive", { "Vol1.CBZ" }, 2, "/old", true, D::OpenFile, 1, "/home/u/pics/Vol1.CBZ",
            true, false },
        { "remembered comic book archive", {}, 0, "/b/v.cbz", true, D::OpenFile, 1, "/b/v.cbz", true, false },
        { "not a book we read", { "v.lzh" }, 0, "", false, D::Nothing, 0, "/home/u/pics/v.lzh", false, true },
        // Archives unpacked when opened: kind 3, at start and when remembered, whatever the
        // case of their extension.
        { "comic book RAR", { "v.cbr" }, 0, "", false, D::OpenFile, 3, "/home/u/pics/v.cbr", true, false },
        { "RAR in upper case", { "/b/V.RAR" }, 2, "/old", true, D::OpenFile, 3, "/b/V.RAR", true, false },
        { "comic book 7z", { "Vol 2.Cb7" }, 1, "/b.zip", true, D::OpenFile, 3, "/home/u/pics/Vol 2.Cb7", true,
            false },
        { "7z", { "x/v.7z" }, 0, "", false, D::OpenFile, 3, "/home/u/pics/x/v.7z", true, false },
        { "comic book tar", { "v.CBT" }, 0, "", false, D::OpenFile, 3, "/home/u/pics/v.CBT", true, false },
        { "tar", { "/t/v.tar" }, 0, "", false, D::OpenFile, 3, "/t/v.tar", true, false },
        { "compressed tar is not one of them", { "v.tar.gz" }, 0, "", false, D::Nothing, 0,
            "/home/u/pics/v.tar.gz", false, true },
        { "remembered 7z", {}, 3, "/b/v.cb7", true, D::OpenFile, 3, "/b/v.cb7", true, false },
        { "remembered tar under another kind", {}, 0, "/b/v.Tar", true, D::OpenFile, 3, "/b/v.Tar", true,
            false },
        { "remembered kind 3, now an image", {}, 3, "/b/v.png", true, D::OpenFile, 0, "/b/v.png", true,
            false },
        { "remembered kind 3, path gone", {}, 3, "/b/v.cbr", false, D::Nothing, 3, "/b/v.cbr", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const D d = StartupRules::decide(c.args, "/home/u/pics", c.filOrZip, c.remembered, c.openOnStart);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.filOrZip, c.expectedKind);
        EXPECT_EQ(d.FZFilMei.toStdString(), c.expectedPath);
        EXPECT_EQ(d.openOnStart, c.expectedOpenOnStart);
        EXPECT_EQ(d.notice.isEmpty(), !c.notice);
        if (c.notice)
            EXPECT_EQ(d.notice, StartupRules::notAnImageMessage(d.FZFilMei));
    }
}

TEST(StartupRules, EachFileOpensAsTheKindThatReadsIt)
{
    // The kind a file opens as, and the unpacker reading exactly the archives taken for kind 3.
    const struct {
        const char* path;
        int kind;
    } rows[] = {
        { "/b/v.zip", kZipArchive },
        { "/b/v.CBZ", kZipArchive },
        { "/b/v.rar", kPackedArchive },
        { "/b/v.Cbr", kPackedArchive },
        { "/b/v.7z", kPackedArchive },
        { "/b/v.CB7", kPackedArchive },
        { "/b/v.tar", kPackedArchive },
        { "/b/v.cbt", kPackedArchive },
        { "/b/v.tar.gz", kFileAndFolder },
        { "/b/v.7z.001", kFileAndFolder },
        { "/b/v.rar.png", kFileAndFolder },
        { "/b/cbr", kFileAndFolder },
        { "/b/v.png", kFileAndFolder },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(StartupRules::fileKindOf(row.path), row.kind);
        EXPECT_EQ(StartupRules::isPackedArchiveName(row.path), row.kind == kPackedArchive);
        EXPECT_EQ(ArchiveUnpacker::isUnpackedArchiveName(row.path), row.kind == kPackedArchive);
    }
}

TEST(StartupRules, AnArgumentEndingInAFolderPartOpensAFolder)
{
    // Making a path absolute drops a trailing separator and resolves "." and "..", so the
    // argument's own text is what says "folder" here ("vol.1/" as shell completion writes it).
    struct Case {
        const char* arg;
        const char* currentDir;
        D::Action action;
        const char* expectedPath;
    };
    const Case cases[] = {
        { "vol.1/", "/home/u", D::OpenFolder, "/home/u/vol.1" },
        { "/books/2024.05/", "/home/u", D::OpenFolder, "/books/2024.05" },
        { "/books/2024.05//", "/home/u", D::OpenFolder, "/books/2024.05" },
        { "vol.1/.", "/home/u", D::OpenFolder, "/home/u/vol.1" },
        { ".", "/home/u/vol.1", D::OpenFolder, "/home/u/vol.1" },
        { "..", "/home/u/vol.1/sub", D::OpenFolder, "/home/u/vol.1" },
        { "/books/", "/home/u", D::OpenFolder, "/books" },
        { "/", "/home/u", D::OpenFolder, "/" },
        // Without a trailing separator the old rule holds: a dot in the last part is a file.
        { "vol.1", "/home/u", D::Nothing, "/home/u/vol.1" },
        { "vol.1/p.JPG", "/home/u", D::OpenFile, "/home/u/vol.1/p.JPG" },
        { "vol.1/book.zip", "/home/u", D::OpenFile, "/home/u/vol.1/book.zip" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        const D d = StartupRules::decide({ c.arg }, c.currentDir, 0, "", false);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.FZFilMei.toStdString(), c.expectedPath);
        EXPECT_EQ(d.notice.isEmpty(), c.action != D::Nothing);
        EXPECT_EQ(StartupRules::namesFolder(c.arg), c.action == D::OpenFolder);
    }
}

TEST(StartupRules, Messages)
{
    EXPECT_EQ(StartupRules::notAnImageMessage("/a/notes.txt").toStdString(),
        "/a/"
        "notes.txt\r\nを開こうとしていますが、画像ファイルではないので\r\n何も開かずにDuofolioを起動します");
    EXPECT_EQ(StartupRules::missingFolderMessage("/a/b").toStdString(),
        "フォルダ「/a/b」\r\nが見当たりません。フォルダが削除されたか、名前変更されたみたいです\r\n"
        "よってDuofolio.exeを単独で起動します。");
    EXPECT_EQ(StartupRules::missingFileMessage("/a/b.zip").toStdString(),
        "画像ファイル「/a/b.zip」\r\nが見当たりません。フォルダが削除されたか、名前変更されたみたいです\r\n"
        "よってDuofolio.exeを単独で起動します。");
    EXPECT_EQ(
        StartupRules::settingsPath("/opt/duofolio/duofolio").toStdString(), "/opt/duofolio/duofolio.ini");
}

// The remembered path reopens only as the kind it was saved as; else the box names it gone.
TEST(StartupRules, RememberedPathOpensWhenItIsStillThereAsItsKind)
{
    test::ScratchDir dir;
    QDir().mkpath(dir.file("vol"));
    test::writeBytes(dir.file("book.zip"), "PK");
    const QString folder = dir.file("vol"), file = dir.file("book.zip"), gone = dir.file("gone");
    const struct {
        const char* name;
        int filOrZip;
        QString path;
        bool open;
        QString notice;
    } rows[] = {
        { "nothing remembered", kFolder, {}, false, {} },
        { "a folder still there", kFolder, folder, true, {} },
        { "a folder gone", kFolder, gone, false, StartupRules::missingFolderMessage(gone) },
        { "a file where a folder was", kFolder, file, false, StartupRules::missingFolderMessage(file) },
        { "an archive still there", kZipArchive, file, true, {} },
        { "an image's file gone", kFileAndFolder, gone, false, StartupRules::missingFileMessage(gone) },
        { "a folder where a file was", kPackedArchive, folder, false,
            StartupRules::missingFileMessage(folder) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const StartupRules::Remembered r = StartupRules::remembered(row.filOrZip, row.path);
        EXPECT_EQ(r.openOnStart, row.open);
        EXPECT_EQ(r.notice, row.notice);
    }
}

TEST(StartupRules, HelpAndVersionUnlessAFileOfThatNameIsThere)
{
    test::ScratchDir dir;
    test::ScratchDir withFiles;
    QDir().mkpath(withFiles.file("--help"));
    test::writeBytes(withFiles.file("--version"), "a file");
    using R = StartupRules::InfoRequest;
    const struct {
        QStringList args;
        R plain; // in a folder without such files
        R withFiles; // in a folder holding a folder "--help" and a file "--version"
    } rows[] = {
        { { "--help" }, R::Help, R::None },
        { { "--version" }, R::Version, R::None },
        { {}, R::None, R::None },
        { { "--help", "--version" }, R::None, R::None },
        { { "-h" }, R::None, R::None },
        { { "--HELP" }, R::None, R::None },
        { { "--help=x" }, R::None, R::None },
        { { "book.zip" }, R::None, R::None },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        EXPECT_EQ(StartupRules::infoRequest(row.args, dir.path()), row.plain);
        EXPECT_EQ(StartupRules::infoRequest(row.args, withFiles.path()), row.withFiles);
    }
    // A link of that name counts as a file, even when it points nowhere.
    ASSERT_TRUE(QFile::link(withFiles.file("nowhere"), dir.file("--version")));
    EXPECT_EQ(StartupRules::infoRequest({ "--version" }, dir.path()), R::None);
}
