// SPDX-License-Identifier: MIT
// The real viewer under Xvfb, closed and started again: with "続きから読む" on, the archive
// reopens at page 7 in the mode it was left in, also moved to another folder under another
// name; off, at page 1. The recent books' sub-menu, walked with the keyboard, opens a book
// read before where it was left. Screenshots go to the e2e output folder (books-*.png).
#include "BooksSteps.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace duofolio::e2e;

namespace {

// Starts the viewer (with the arguments) and waits for its window.
QString startViewer(ViewerSandbox& box, std::shared_ptr<QProcess>& viewer, const QStringList& args = {})
{
    viewer = box.start(args);
    return box.waitForWindow(*viewer);
}

void closeViewer(ViewerSandbox& box, QProcess& viewer)
{
    ASSERT_TRUE(box.closeViewer());
    ASSERT_TRUE(finish(viewer)) << "the viewer did not close";
}

} // namespace

TEST(ResumeE2e, PageSevenComesBackAcrossRestartsAndAMoveOnlyWithTheOptionOn)
{
    ViewerSandbox box;
    const QString zip = box.folder() + "/books/vol1.zip";
    QDir().mkpath(box.folder() + "/books");
    ASSERT_EQ(writeSampleArchive(zip).toStdString(), "");
    setReading(box, true, false);

    std::shared_ptr<QProcess> viewer;
    QString window = startViewer(box, viewer, { zip });
    ASSERT_FALSE(window.isEmpty());
    typeKeys(window, { "n" }); // fit: the whole spread shows
    ASSERT_EQ(pagesShown(window, { 2, 1 }, "books-resume-first"), QList<int>({ 2, 1 }));
    typeKeys(window, { "Right", "Right", "Right", "l" }); // page 7, left-opening
    ASSERT_EQ(pagesShown(window, { 7, 8 }, "books-resume-page7"), QList<int>({ 7, 8 }));
    closeViewer(box, *viewer);

    window = startViewer(box, viewer);
    EXPECT_EQ(pagesShown(window, { 7, 8 }, "books-resume-restart"), QList<int>({ 7, 8 }))
        << "page 7, left-opening, fitted";
    closeViewer(box, *viewer);

    setReading(box, false, false);
    window = startViewer(box, viewer);
    const QList<int> off = pagesShown(window, { 1 }, "books-resume-off");
    EXPECT_TRUE(!off.isEmpty() && off.last() == 1) << "page 1 at the right, right-opening";
    closeViewer(box, *viewer);

    setReading(box, true, false);
    const QString moved = box.folder() + "/moved/renamed.cbz";
    QDir().mkpath(box.folder() + "/moved");
    ASSERT_TRUE(QFile::rename(zip, moved));
    window = startViewer(box, viewer, { moved });
    EXPECT_EQ(pagesShown(window, { 7, 8 }, "books-resume-moved"), QList<int>({ 7, 8 }));
    closeViewer(box, *viewer);
}

TEST(ResumeE2e, ABookChosenInTheRecentBooksMenuOpensWhereItWasLeft)
{
    ViewerSandbox box;
    QDir().mkpath(box.folder() + "/books");
    // An archive and a folder (a copy of one archive would be found as the same book).
    const QString first = box.folder() + "/books/first.zip", second = box.folder() + "/books/second";
    ASSERT_EQ(writeSampleArchive(first).toStdString(), "");
    ASSERT_EQ(duofolio::samples::writeSampleBook(second).toStdString(), "");
    setReading(box, true, false);

    std::shared_ptr<QProcess> viewer;
    QString window = startViewer(box, viewer, { first });
    ASSERT_FALSE(window.isEmpty());
    typeKeys(window, { "n", "Right", "Right" }); // page 5
    ASSERT_EQ(pagesShown(window, { 6, 5 }, "books-recent-first"), QList<int>({ 6, 5 }));
    closeViewer(box, *viewer);
    window = startViewer(box, viewer, { second });
    typeKeys(window, { "n" });
    ASSERT_EQ(pagesShown(window, { 2, 1 }, "books-recent-second"), QList<int>({ 2, 1 }));

    // 前ページ, 次ページ, 開く, 最近開いた本 → its second book (the newest is the one shown).
    useMenu(window, { "Down", "Down", "Down", "Down", "Right", "Down", "Return" });
    EXPECT_EQ(pagesShown(window, { 6, 5 }, "books-recent-chosen"), QList<int>({ 6, 5 }));
    closeViewer(box, *viewer);
}
