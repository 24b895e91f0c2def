// SPDX-License-Identifier: MIT
// Where a book opens, through real keys and menus across restarts of the window: with
// "続きから読む" on at the page and look it was left at (also after the book was moved, or its
// list changed), off at its first page; an image file named opens its folder there.
#include "BooksFixture.h"
#include "display/PageModel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

using namespace duofolio;
using namespace duofolio::test;

namespace {

class Resume : public BooksFixture {
protected:
    // Opens the book given, turns three spreads forward (to page 7) and switches to mode L,
    // arrangement H and fit on, with the keys.
    void readToPageSeven(const QString& book)
    {
        start({ book });
        ASSERT_EQ(page(), 0);
        for (int i = 0; i < 3; ++i)
            typeKey(Qt::Key_Right);
        typeKey(Qt::Key_L, "l");
        typeKey(Qt::Key_H, "h");
        typeKey(Qt::Key_N, "n");
        ASSERT_EQ(page(), 6);
        ASSERT_EQ(mode(), "L");
        ASSERT_EQ(arrangement(), "H");
        ASSERT_EQ(fit(), "F");
    }
};

} // namespace

TEST_F(Resume, TheBookReopenedAtStartIsWhereItWasLeftOnlyWithTheOptionOn)
{
    const QString zip = dir.file("books/vol1.zip");
    writeBook(zip, 12);
    for (const bool on : { true, false }) {
        SCOPED_TRACE(on ? "resume on" : "resume off");
        QFile::remove(dir.file("app/duofolio.ini"));
        start();
        setOption(form->resumeItem, on);
        quit();
        readToPageSeven(zip);
        quit();
        EXPECT_TRUE(settings().contains(QStringLiteral("[reading]\nresume=%1\nnextBook=0\n").arg(on ? 1 : 0)))
            << settings().toStdString();

        start(); // no argument: the settings' path is reopened
        EXPECT_EQ(form->resumeItem->isChecked(), on);
        if (on) {
            EXPECT_EQ(page(), 6);
            EXPECT_EQ(form->lblGazoban->text(), "7枚目");
            EXPECT_EQ(mode(), "L");
            EXPECT_EQ(arrangement(), "H");
            EXPECT_EQ(fit(), "F");
        } else {
            EXPECT_EQ(page(), 0);
            EXPECT_EQ(mode(), "R");
            EXPECT_EQ(arrangement(), "W");
            EXPECT_EQ(fit(), "N");
        }
        quit();
    }
}

TEST_F(Resume, AMovedAndRenamedArchiveIsFoundByItsFingerprint)
{
    const QString zip = dir.file("books/vol1.zip");
    writeBook(zip, 12);
    start();
    setOption(form->resumeItem, true);
    quit();
    readToPageSeven(zip);
    quit();

    const QString moved = dir.file("elsewhere/renamed.cbz");
    QDir().mkpath(dir.file("elsewhere"));
    ASSERT_TRUE(QFile::rename(zip, moved));
    start({ moved });
    EXPECT_EQ(page(), 6);
    EXPECT_EQ(mode(), "L");
    // One record, under the new path.
    const QStringList recent = recentBooks();
    EXPECT_EQ(recent, QStringList({ "renamed.cbz  7 / 12", "履歴を消去" }));
}

TEST_F(Resume, AListThatChangedFindsTheRememberedPageByItsName)
{
    const QStringList files = writePictures(dir.file("pics"), 10);
    start();
    setOption(form->resumeItem, true);
    quit();
    start({ dir.file("pics") });
    for (int i = 0; i < 2; ++i)
        typeKey(Qt::Key_Right);
    ASSERT_EQ(form->pages->name(page()), files[4]);
    quit();

    ASSERT_TRUE(QFile::remove(files[1])); // a page before it went: p05 is now the fourth
    start({ dir.file("pics") });
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(form->pages->name(page()), files[4]);
}

TEST_F(Resume, AnImageFileNamedOpensItsFolderThereOnlyWithTheOptionOn)
{
    const QStringList files = writePictures(dir.file("pics"), 10);
    for (const bool on : { false, true }) {
        SCOPED_TRACE(on ? "resume on" : "resume off");
        start();
        setOption(form->resumeItem, on);
        quit();
        // On the command line.
        start({ files[6] });
        EXPECT_EQ(page(), on ? 6 : 0);
        // Through the open dialog.
        this->files.fileAnswers = { files[3] };
        typeKey(Qt::Key_O, "o");
        EXPECT_EQ(page(), on ? 3 : 0);
        quit();
    }
}

TEST_F(Resume, ABooksOwnPairingComesBackWithItAndNotWithAnother)
{
    const QString a = dir.file("books/a.zip");
    const QString b = dir.file("books/b.zip");
    const QString c = dir.file("books/c.zip");
    // Of different lengths: a copy of a book (the same pages) is found as that book.
    writeBook(a, 6);
    writeBook(b, 7);
    writeBook(c, 8);
    start({ b }); // read with the plain pairing
    quit();
    start({ a });
    setOption(form->coverAloneItem, true);
    quit();
    // Remembered whether or not the reader resumes: a keeps its cover alone; b, read before
    // with the pairing plain, stays plain; c, never read, takes the last choice made.
    const struct {
        const char* name;
        QString book;
        bool coverAlone;
    } cases[] = { { "a", a, true }, { "b", b, false }, { "c", c, true } };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        start({ row.book });
        EXPECT_EQ(form->coverAloneItem->isChecked(), row.coverAlone);
        typeKey(Qt::Key_Right);
        EXPECT_EQ(page(), row.coverAlone ? 1 : 2) << "the first turn past the cover alone, or past 0|1";
        quit();
    }
}
