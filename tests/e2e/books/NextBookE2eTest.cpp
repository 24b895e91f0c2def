// SPDX-License-Identifier: MIT
// The real viewer under Xvfb with "最後のページで次の本へ" on: the right arrow on the last spread of
// an archive opens the next book of its folder (a picture folder) at its first spread, and the
// left arrow there goes back into the archive at its last spread. Screenshots go to the e2e
// output folder (books-next-*.png).
#include "BooksSteps.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace duofolio::e2e;

TEST(NextBookE2e, TheArrowKeysGoIntoTheNextBookAndBackToThePreviousOnesLastSpread)
{
    ViewerSandbox box;
    const QString shelf = box.folder() + "/shelf";
    QDir().mkpath(shelf);
    ASSERT_EQ(writeSampleArchive(shelf + "/a-vol1.zip").toStdString(), "");
    // The second book: a folder of two of the sample pages, 3 and 4.
    const QString pages = box.folder() + "/pages";
    ASSERT_EQ(duofolio::samples::writeSampleBook(pages).toStdString(), "");
    QDir().mkpath(shelf + "/b-vol2");
    ASSERT_TRUE(QFile::copy(pages + "/p03.png", shelf + "/b-vol2/p03.png"));
    ASSERT_TRUE(QFile::copy(pages + "/p04.jpg", shelf + "/b-vol2/p04.jpg"));
    setReading(box, false, true);

    auto viewer = box.start({ shelf + "/a-vol1.zip" });
    const QString window = box.waitForWindow(*viewer);
    ASSERT_FALSE(window.isEmpty());
    typeKeys(window, { "n" });
    ASSERT_EQ(pagesShown(window, { 2, 1 }, "books-next-first"), QList<int>({ 2, 1 }));
    typeKeys(window, { "Right", "Right", "Right", "Right", "Right" }); // index 10: pages 11 and 12
    ASSERT_EQ(pagesShown(window, { 12, 11 }, "books-next-last"), QList<int>({ 12, 11 }));
    typeKeys(window, { "Right" });
    EXPECT_EQ(pagesShown(window, { 4, 3 }, "books-next-into"), QList<int>({ 4, 3 }));
    typeKeys(window, { "Left" });
    EXPECT_EQ(pagesShown(window, { 12, 11 }, "books-next-back"), QList<int>({ 12, 11 }));
    ASSERT_TRUE(box.closeViewer());
    EXPECT_TRUE(finish(*viewer));
}
