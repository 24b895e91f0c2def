// SPDX-License-Identifier: MIT
// "最後のページで次の本へ" through real keys: past the last spread the next book of the folder
// (archives and picture folders in natural order) opens at its first spread, read ahead while
// the last one was shown; before the first spread the previous book opens at its last spread;
// at either end of the folder a note says so and nothing wraps. Off, a turn wraps as it did.
#include "BooksFixture.h"
#include "books/NextBookAhead.h"
#include "display/PageModel.h"
#include "display/window/ImageViewer.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace duofolio;
using namespace duofolio::test;

namespace {

class NextBook : public BooksFixture {
protected:
    // shelf/: "vol 1.zip" (4 pages), "vol 2/" (3 pictures), "vol 10.cbz" (4 pages), and what is no
    // book: a text file, a hidden archive, a folder without pictures.
    void SetUp() override
    {
        writeBook(dir.file("shelf/vol 1.zip"), 4);
        writePictures(dir.file("shelf/vol 2"), 3);
        writeBook(dir.file("shelf/vol 10.cbz"), 4);
        writeBytes(dir.file("shelf/notes.txt"), "no book");
        writeBook(dir.file("shelf/.hidden.zip"), 2);
        writeBytes(dir.file("shelf/empty/readme.txt"), "no pictures");
    }
    QString book() const { return form->pages->source().path; }
    QString note() const { return form->statusNote->isVisible() ? form->statusNote->text() : QString(); }
    void turn(int key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            typeKey(key);
    }
    // A turn into the next book may wait for it to be made ready: the book opens once it is.
    bool opens(const QString& path) const
    {
        return QTest::qWaitFor([&] { return book() == path; }, 30000);
    }
    bool notes(const QString& text) const
    {
        return QTest::qWaitFor([&] { return note() == text; }, 30000);
    }
};

} // namespace

TEST_F(NextBook, TurnsGoFromBookToBookBothWaysAndStopAtTheFoldersEnds)
{
    start({ dir.file("shelf/vol 1.zip") });
    setOption(form->nextBookItem, true);
    turn(Qt::Key_Right);
    ASSERT_EQ(page(), 2); // the last spread of four pages
    turn(Qt::Key_Right);
    ASSERT_TRUE(opens(dir.file("shelf/vol 2")));
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(form->st.FZFilMei, dir.file("shelf/vol 2")) << "the start-up reopens it";
    turn(Qt::Key_Right, 2);
    ASSERT_TRUE(opens(dir.file("shelf/vol 10.cbz")));
    EXPECT_EQ(page(), 0);
    turn(Qt::Key_Right, 2);
    EXPECT_TRUE(notes("このフォルダの最後の本です。"));
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(book(), dir.file("shelf/vol 10.cbz"));

    turn(Qt::Key_Left, 2);
    EXPECT_EQ(book(), dir.file("shelf/vol 2"));
    EXPECT_EQ(page(), 2) << "the previous book at its last spread";
    turn(Qt::Key_Left, 2);
    EXPECT_EQ(book(), dir.file("shelf/vol 1.zip"));
    EXPECT_EQ(page(), 2);
    turn(Qt::Key_Left, 2);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(note(), "このフォルダの最初の本です。");

    // Off: the turn wraps inside the book, as always.
    setOption(form->nextBookItem, false);
    turn(Qt::Key_Left);
    EXPECT_EQ(book(), dir.file("shelf/vol 1.zip"));
    EXPECT_EQ(page(), 3);
    quit();
    EXPECT_TRUE(settings().contains("[reading]\nresume=0\nnextBook=0\n")) << settings().toStdString();
}

TEST_F(NextBook, TheNextBooksFirstSpreadIsReadAheadOnTheLastSpread)
{
    start({ dir.file("shelf/vol 1.zip") });
    setOption(form->nextBookItem, true);
    QSignalSpy ready(form->nextBookAhead.get(), &NextBookAhead::ready);
    turn(Qt::Key_Right);
    ASSERT_EQ(page(), 2);
    ASSERT_TRUE(ready.wait(30000) || ready.count() > 0) << "the next book was not made ready";
    const int readsBefore = form->pages->counts().shownReads;
    turn(Qt::Key_Right);
    ASSERT_EQ(book(), dir.file("shelf/vol 2"));
    EXPECT_EQ(form->pages->counts().shownReads, readsBefore) << "its first spread came from the read ahead";
    EXPECT_FALSE(form->ImageViewer1->bitmap().isNull());
}

TEST_F(NextBook, ATurnWhileTheNextBookIsMadeReadyOpensItFromTheReadAhead)
{
    // On the last spread the next book starts being made ready; the Right that comes at once,
    // while that is under way, opens it once it is ready, from what was read ahead, not read
    // again from the start.
    start({ dir.file("shelf/vol 1.zip") });
    setOption(form->nextBookItem, true);
    turn(Qt::Key_Right);
    ASSERT_EQ(page(), 2);
    const int readsBefore = form->pages->counts().shownReads;
    turn(Qt::Key_Right);
    ASSERT_TRUE(opens(dir.file("shelf/vol 2")));
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(form->pages->counts().shownReads, readsBefore) << "its first spread came from the read ahead";
}

TEST_F(NextBook, ANextBookThatCannotBeOpenedWhenItsTurnComesIsReportedNamingIt)
{
    // The next book is a ZIP cut short: making it ready fails, and the turn that waited for it
    // meets the failure as any open does, in an error box naming it.
    writeBook(dir.file("cut/a.zip"), 4);
    writeBook(dir.file("cut/b.zip"), 4);
    QFile cut(dir.file("cut/b.zip"));
    ASSERT_TRUE(cut.resize(cut.size() / 2));
    start({ dir.file("cut/a.zip") });
    setOption(form->nextBookItem, true);
    turn(Qt::Key_Right);
    ASSERT_EQ(page(), 2);
    turn(Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.boxes.isEmpty(); }, 30000)) << "no error box";
    EXPECT_TRUE(dialogs.boxes.last().text.contains("b.zip")) << dialogs.boxes.last().text.toStdString();
}

TEST_F(NextBook, ASecondRightWhileTheNextBookIsMadeReadyDoesNotSkipABook)
{
    // Books of one spread each: every book's first spread is its last, so a second turn left
    // waiting would go on into the book after the next as soon as that one is ready.
    for (const char* name : { "one/a.zip", "one/b.zip", "one/c.zip" })
        writeBook(dir.file(name), 2);
    start({ dir.file("one/a.zip") });
    form->nextBookAhead->hold(true); // b.zip stays under way while the keys come
    setOption(form->nextBookItem, true);
    turn(Qt::Key_Right, 2);
    ASSERT_EQ(book(), dir.file("one/a.zip")) << "opened before it was ready";
    form->nextBookAhead->hold(false);
    ASSERT_TRUE(opens(dir.file("one/b.zip")));
    // c.zip is made ready now, on b.zip's last spread: a turn still waiting would go there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->nextBookAhead->underWay(book()); }, 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(book(), dir.file("one/b.zip"));
    EXPECT_EQ(page(), 0);
}

TEST_F(NextBook, ATurnBackWhileTheNextBookIsMadeReadyTakesTheWaitingTurnBack)
{
    // Right on the last spread waits for the next book; a turn back meanwhile takes that turn
    // back, also when the reader comes forward to the last spread again before it is ready.
    const struct {
        const char* what;
        std::vector<int> keys; // pressed while the next book is under way, after the Right
        int page; // where the reader stays
    } cases[] = {
        { "back", { Qt::Key_Left }, 0 },
        { "back and forward again", { Qt::Key_Left, Qt::Key_Right }, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start({ dir.file("shelf/vol 1.zip") });
        form->nextBookAhead->hold(true);
        setOption(form->nextBookItem, true);
        turn(Qt::Key_Right);
        ASSERT_EQ(page(), 2);
        turn(Qt::Key_Right); // waits for vol 2
        ASSERT_EQ(book(), dir.file("shelf/vol 1.zip"));
        for (const int key : c.keys)
            turn(key);
        ASSERT_EQ(page(), c.page);
        form->nextBookAhead->hold(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->nextBookAhead->underWay(book()); }, 30000));
        QCoreApplication::processEvents();
        EXPECT_EQ(book(), dir.file("shelf/vol 1.zip"));
        EXPECT_EQ(page(), c.page);
        quit();
    }
}

TEST_F(NextBook, WithResumeOnTheNextBookOpensWhereItWasLeft)
{
    // The next book's record is looked up while its first spread is read ahead: the turn into
    // it still finds where the reader left it.
    start({ dir.file("shelf/vol 10.cbz") });
    setOption(form->resumeItem, true);
    setOption(form->nextBookItem, true);
    turn(Qt::Key_Right);
    ASSERT_EQ(page(), 2);
    quit();
    start({ dir.file("shelf/vol 2") });
    QSignalSpy ready(form->nextBookAhead.get(), &NextBookAhead::ready);
    turn(Qt::Key_Right);
    ASSERT_EQ(page(), 2); // the last spread of three pictures
    ASSERT_TRUE(ready.wait(30000) || ready.count() > 0) << "the next book was not made ready";
    turn(Qt::Key_Right);
    ASSERT_TRUE(opens(dir.file("shelf/vol 10.cbz")));
    EXPECT_EQ(page(), 2) << "where it was left, not its first spread";
}
