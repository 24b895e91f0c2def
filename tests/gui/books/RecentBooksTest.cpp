// SPDX-License-Identifier: MIT
// "最近開いた本" in the picture's popup menu, used with the mouse: the last twenty books read,
// newest first, each with its name and "page / pages"; a book no longer there greyed; a book
// chosen opens (where it was left, with resume on); "履歴を消去" empties the store after an
// OK/Cancel question.
#include "BooksFixture.h"
#include "display/PageModel.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace duofolio;
using namespace duofolio::test;

namespace {

class RecentBooks : public BooksFixture {
protected:
    // Opens a folder through the folder picker, as a right press on "O" brings it up.
    void openFolder(const QString& folder)
    {
        files.folderAnswers = { folder };
        const QPoint at = form->btnOpen->mapTo(form.get(), form->btnOpen->rect().center());
        QTest::mousePress(form->windowHandle(), Qt::RightButton, {}, at);
        QTest::mouseRelease(form->windowHandle(), Qt::RightButton, {}, at);
        ASSERT_EQ(form->pages->source().path, folder);
    }
    // Chooses the recent book whose text begins with `text`.
    void chooseRecent(const QString& text)
    {
        QMenu* menu = openPictureMenu();
        ASSERT_TRUE(menu);
        QTest::mouseClick(
            menu, Qt::LeftButton, {}, menu->actionGeometry(form->recentBooksMenu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->recentBooksMenu->isVisible(); }));
        for (QAction* item : form->recentBooksMenu->actions())
            if (item->text().startsWith(text)) {
                QTest::mouseClick(form->recentBooksMenu, Qt::LeftButton, {},
                    form->recentBooksMenu->actionGeometry(item).center());
                return;
            }
        FAIL() << "no recent book " << text.toStdString();
    }
};

} // namespace

TEST_F(RecentBooks, TheMenuListsTheLastTwentyNewestFirstAndOpensTheOneChosen)
{
    writeBook(dir.file("books/vol & 1.zip"), 6);
    for (int i = 1; i <= 20; ++i)
        writePictures(dir.file(QStringLiteral("folders/f%1").arg(i)), 2);
    start({ dir.file("books/vol & 1.zip") });
    setOption(form->resumeItem, true);
    typeKey(Qt::Key_Right);
    typeKey(Qt::Key_Right); // page 5 of 6
    for (int i = 1; i <= 20; ++i)
        openFolder(dir.file(QStringLiteral("folders/f%1").arg(i)));
    QStringList expected;
    for (int i = 20; i >= 1; --i)
        expected << QStringLiteral("f%1  1 / 2").arg(i);
    expected << "履歴を消去";
    EXPECT_EQ(recentBooks(), expected) << "twenty: the oldest, the archive, is left out";

    ASSERT_TRUE(QDir(dir.file("folders/f19")).removeRecursively());
    openFolder(dir.file("folders/f1")); // read again: the newest
    expected = QStringList { "f1  1 / 2", "f20  1 / 2", "f19  1 / 2 (greyed)" };
    EXPECT_EQ(recentBooks().mid(0, 3), expected);

    chooseRecent("f20");
    EXPECT_EQ(form->pages->source().path, dir.file("folders/f20"));
    EXPECT_EQ(form->st.FZFilMei, dir.file("folders/f20"));
}

TEST_F(RecentBooks, ABookChosenOpensWhereItWasLeftAndClearingAsksFirst)
{
    writeBook(dir.file("books/vol & 1.zip"), 6);
    writePictures(dir.file("pics %2"), 4); // a name with "%2" stays as it is beside the page
    start({ dir.file("books/vol & 1.zip") });
    setOption(form->resumeItem, true);
    typeKey(Qt::Key_Right);
    typeKey(Qt::Key_Right);
    quit();
    start({ dir.file("pics %2") });
    EXPECT_EQ(recentBooks(), QStringList({ "pics %2  1 / 4", "vol && 1.zip  5 / 6", "履歴を消去" }))
        << "a menu takes & for a mnemonic: it is doubled";

    chooseRecent("vol && 1.zip");
    EXPECT_EQ(form->pages->source().path, dir.file("books/vol & 1.zip"));
    EXPECT_EQ(page(), 4);

    dialogs.answers = { QMessageBox::Cancel };
    chooseRecent("履歴を消去");
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(dialogs.boxes[0].defaultButton, QMessageBox::Cancel);
    EXPECT_EQ(recentBooks().size(), 3) << "Cancel keeps them";

    dialogs.answers = { QMessageBox::Ok };
    chooseRecent("履歴を消去");
    EXPECT_EQ(recentBooks(), QStringList({ "履歴を消去 (greyed)" }));
    quit();
    start({ dir.file("books/vol & 1.zip") });
    EXPECT_EQ(page(), 0) << "forgotten";
}
