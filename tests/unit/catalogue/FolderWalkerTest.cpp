// SPDX-License-Identifier: MIT
#include "catalogue/FolderWalker.h"

#include "base/Error.h"
#include "catalogue/MaskFilter.h"
#include "setup/ViewerState.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using duofolio::FolderWalker;
using duofolio::MaskFilter;
using duofolio::test::ScratchDir;
using duofolio::test::writeBytes;

namespace {

const QString kMasks = duofolio::buildMaskList();

// The listed paths relative to the root, for readable comparisons.
QStringList relative(const QStringList& paths, const QString& root)
{
    QStringList out;
    for (const QString& p : paths)
        out.append(p.mid(root.size() + 1));
    return out;
}

void touch(const ScratchDir& dir, const QStringList& names)
{
    for (const QString& name : names)
        writeBytes(dir.file(name), "x");
}

} // namespace

TEST(MaskFilter, MatchesBareNamesWithoutRegardToCase)
{
    struct Case {
        const char* name;
        const char* masks;
        bool accepted;
    };
    const Case cases[] = {
        { "PHOTO.JPG", "*.jpg;*.png", true },
        { "scan.Tiff", "*.tif;*.tiff", true },
        { "photo.jpg.txt", "*.jpg", false },
        { ".jpg", "*.jpg", true }, // "*" matches the empty run
        { "a.jpeg", "*.jpg", false },
        { "x.jpgjpg.jpg", "*.jpg", true }, // backtracking to the last dot
        { "a?b.png", "a?b.png", true }, // "?" is an ordinary character
        { "axb.png", "a?b.png", false },
        { "ÄRGER.PNG", "ärger.png", true },
        { "", ";", true }, // an empty piece matches only an empty name
        { "a.jpg", ";;", false },
        { "a.jpg", "", false }, // no masks accept nothing
        { "a.jpg", "*", true },
        { "abc", "a**c", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " vs " + c.masks);
        EXPECT_EQ(MaskFilter(QString::fromUtf8(c.masks)).accepts(QString::fromUtf8(c.name)), c.accepted);
    }
    EXPECT_TRUE(MaskFilter(QString()).masks().isEmpty());
    EXPECT_EQ(MaskFilter("*.a;;*.b").masks(), QStringList({ "*.a", "", "*.b" }));
}

TEST(FolderWalker, ListsDepthFirstInCaseInsensitiveNameOrder)
{
    ScratchDir dir;
    touch(dir,
        { "b.jpg", "A.png", "c/zz.jpg", "c/Y.jpg", "c/d/deep.gif", "C.bmp", "d.tif", "pics.jpg/in.png",
            ".hidden.jpg", "photo.jpg.txt", "PHOTO.JPG", "scan.Tiff", ".jpg", "a_b.png", "aZ.png" });
    const QStringList expected = {
        ".hidden.jpg",
        ".jpg",
        "A.png",
        "aZ.png",
        "a_b.png",
        "b.jpg",
        "c/d/deep.gif",
        "c/Y.jpg",
        "c/zz.jpg",
        "C.bmp",
        "d.tif",
        "PHOTO.JPG",
        "pics.jpg/in.png",
        "scan.Tiff",
    };
    const QStringList first = FolderWalker::listFiles(dir.path(), kMasks, true);
    EXPECT_EQ(relative(first, dir.path()), expected);
    // Nothing is cached or doubled: a second walk gives the same list.
    EXPECT_EQ(FolderWalker::listFiles(dir.path(), kMasks, true), first);
    // Without sub-folders only the top folder's files.
    EXPECT_EQ(relative(FolderWalker::listFiles(dir.path(), kMasks, false), dir.path()),
        QStringList({ ".hidden.jpg", ".jpg", "A.png", "aZ.png", "a_b.png", "b.jpg", "C.bmp", "d.tif",
            "PHOTO.JPG", "scan.Tiff" }));
}

TEST(FolderWalker, ListsNumberedPagesAndFoldersByTheirNumbers)
{
    ScratchDir dir;
    QStringList names;
    for (int page = 1; page <= 12; ++page)
        names << QStringLiteral("Vol 10/%1.jpg").arg(page) << QStringLiteral("Vol 9/p%1.png").arg(page);
    names << "cover.jpg"
          << "Vol 9.jpg"
          << "p01.jpg"
          << "p1.jpg";
    touch(dir, names);
    QStringList expected = { "cover.jpg", "p01.jpg", "p1.jpg" };
    for (int page = 1; page <= 12; ++page)
        expected << QStringLiteral("Vol 9/p%1.png").arg(page);
    expected << "Vol 9.jpg"; // the folder's name is the shorter one
    for (int page = 1; page <= 12; ++page)
        expected << QStringLiteral("Vol 10/%1.jpg").arg(page);
    EXPECT_EQ(relative(FolderWalker::listFiles(dir.path(), kMasks, true), dir.path()), expected);
}

TEST(FolderWalker, JoinsWithOneSeparatorAndKeepsTheFolderAsGiven)
{
    ScratchDir dir;
    touch(dir, { "x/a.jpg" });
    EXPECT_EQ(FolderWalker::listFiles(dir.file("x/"), kMasks, true), QStringList { dir.file("x/a.jpg") });
    EXPECT_EQ(
        FolderWalker::listFiles(dir.file("x/../x"), kMasks, true), QStringList { dir.file("x/../x/a.jpg") });
}

TEST(FolderWalker, WalksLinkedFoldersButEndsOnCycles)
{
    ScratchDir dir;
    touch(dir, { "book/p1.jpg", "book/sub/p2.jpg", "other/o.jpg" });
    ASSERT_EQ(symlink("..", QFile::encodeName(dir.file("book/sub/up")).constData()), 0);
    ASSERT_EQ(symlink(QFile::encodeName(dir.file("other")).constData(),
                  QFile::encodeName(dir.file("book/link")).constData()),
        0);
    ASSERT_EQ(symlink("p1.jpg", QFile::encodeName(dir.file("book/q.jpg")).constData()), 0);
    ASSERT_EQ(symlink("missing", QFile::encodeName(dir.file("book/dangling.jpg")).constData()), 0);
    const QStringList listed
        = relative(FolderWalker::listFiles(dir.file("book"), kMasks, true), dir.file("book"));
    EXPECT_EQ(listed, QStringList({ "link/o.jpg", "p1.jpg", "q.jpg", "sub/p2.jpg" }));
}

TEST(FolderWalker, SkipsUnreadableSubFolders)
{
    ScratchDir dir;
    touch(dir, { "a.jpg", "locked/secret.jpg", "z.jpg" });
    ASSERT_EQ(chmod(QFile::encodeName(dir.file("locked")).constData(), 0), 0);
    auto walk = [&] { return relative(FolderWalker::listFiles(dir.path(), kMasks, true), dir.path()); };
    if (geteuid() != 0) {
        EXPECT_EQ(walk(), QStringList({ "a.jpg", "z.jpg" }));
    } else {
        // root reads everything: walk in a child that has given up its rights.
        ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(3);
            _exit(walk() == QStringList({ "a.jpg", "z.jpg" }) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the locked folder was not skipped";
    }
    chmod(QFile::encodeName(dir.file("locked")).constData(), 0755);
}

TEST(FolderWalker, BadFoldersFailWithAnErrorNamingThem)
{
    ScratchDir dir;
    touch(dir, { "file.jpg" });
    const QString cases[]
        = { dir.file("missing"), dir.file("file.jpg"), QString(), dir.path() + QChar(u'\0') + "x" };
    for (const QString& folder : cases) {
        SCOPED_TRACE(folder.toStdString());
        try {
            FolderWalker::listFiles(folder, kMasks, true);
            ADD_FAILURE() << "no error";
        } catch (const duofolio::Error& e) {
            if (!folder.isEmpty())
                EXPECT_TRUE(e.message().contains(folder)) << e.message().toStdString();
        }
    }
}

TEST(FolderWalker, EmptyTreeGivesEmptyList)
{
    ScratchDir dir;
    touch(dir, { "notes.txt", "sub/readme.md" });
    QDir().mkpath(dir.file("empty/deeper"));
    EXPECT_TRUE(FolderWalker::listFiles(dir.path(), kMasks, true).isEmpty());
}
