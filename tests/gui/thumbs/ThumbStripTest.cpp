// SPDX-License-Identifier: MIT
// The thumbnail strip in the main window: controls, reset, show and hide, draw passes, paging.
#include "support/BookFixtures.h"
#include "support/FakeServices.h"
#include "support/TestSupport.h"
#include "thumbs/ThumbPass.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace duofolio;
using namespace duofolio::test;

namespace {

// Entry n is drawn in a colour of its own, so a slot tells which entry it shows.
QColor colourOf(int n)
{
    return QColor((n * 37) % 256, (n * 91 + 40) % 256, (n * 53 + 90) % 256);
}

class ThumbStrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.st.appDir = dir.path();
        // What start-up does for the strip: a reset, then the ten controls.
        form.thumHajimeSet();
        form.CreateImageControl();
    }

    // count pictures in a folder; returns their paths in list order.
    QStringList makePictures(int count, const QString& folder = "pics")
    {
        QStringList paths;
        for (int n = 0; n < count; ++n) {
            paths << dir.file(QStringLiteral("%1/p%2.png").arg(folder).arg(n, 3, 10, QChar('0')));
            writeImage(paths.back(), 120, 90, colourOf(n));
        }
        return paths;
    }
    // What every open command does before the list is built, then the new list.
    void openList(const QStringList& items, int kind = kFolder, const QString& archive = {})
    {
        form.thumHajimeSet();
        listBook(*form.pages,
            kind == kZipArchive ? zipBook(archive, form.st.places.tempFolder(form.st.appDir))
                                : folderBook(dir.path(), items),
            items);
    }
    QLabel* slot(int k) const { return form.thumImages.at(size_t(k)); }
    bool passRunning()
    {
        auto* pass = form.findChild<ThumbPass*>();
        return pass && pass->isRunning();
    }
    // Waits for the passes to end (by the event loop, not by sleeping).
    void waitForPass()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !passRunning(); }, 60000)) << "the pass did not end";
    }
    // Slot k shows entry first + k with its list number as hint, or is clear past the end.
    void expectStrip(int first, int count)
    {
        for (int k = 0; k < 10; ++k) {
            SCOPED_TRACE(testing::Message() << "slot " << k << " from " << first);
            const int n = first + k;
            const QPixmap picture = slot(k)->pixmap();
            if (n >= count) {
                EXPECT_TRUE(picture.isNull());
                EXPECT_TRUE(slot(k)->toolTip().isEmpty());
                continue;
            }
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), QSize(80, 60));
            EXPECT_EQ(picture.toImage().pixelColor(40, 30).rgb(), colourOf(n).rgb());
            EXPECT_EQ(slot(k)->toolTip(), QString::number(n + 1));
        }
        EXPECT_EQ(cursor.cursor(), Qt::ArrowCursor);
    }

    ScratchDir dir;
    FakeCursor cursor;
    FakeDialogs dialog;
    TForm1 form;
};

} // namespace

TEST_F(ThumbStrip, StartsHiddenWithTenEmptyControls)
{
    EXPECT_EQ(form.StatusBar1->height(), 25);
    EXPECT_TRUE(form.pnlThumMain->isHidden());
    EXPECT_FALSE(form.st.thumOn);
    EXPECT_TRUE(form.st.thumDirty);
    EXPECT_EQ(form.st.thumStart, 0);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        QLabel* control = slot(k);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->objectName(), QStringLiteral("LInam%1").arg(k));
        EXPECT_EQ(control->parentWidget(), form.pnlThumb);
        EXPECT_EQ(control->geometry(), QRect(80 * k, 0, 80, 80));
        EXPECT_TRUE(control->pixmap().isNull());
        EXPECT_TRUE(control->toolTip().isEmpty());
    }

    // The thumbnail command with an empty list changes nothing; after an open it shows.
    form.acThumExe->trigger();
    EXPECT_FALSE(form.st.thumOn);
    EXPECT_TRUE(form.pnlThumMain->isHidden());
    EXPECT_TRUE(cursor.history.empty());
    openList(makePictures(3));
    form.acThumExe->trigger();
    EXPECT_TRUE(form.st.thumOn);
    EXPECT_FALSE(form.pnlThumMain->isHidden());
    EXPECT_EQ(form.StatusBar1->height(), 105);
    waitForPass();
    expectStrip(0, 3);
}

// Three pictures from a folder and from an archive give the same strip; clicks select within
// the list only; the archive leaves nothing in the temp folder.
TEST_F(ThumbStrip, ThreePicturesFromAFolderOrAnArchive)
{
    const QStringList paths = makePictures(3, "book");
    ASSERT_EQ(QProcess::execute(
                  "sh", { "-c", QStringLiteral("cd '%1' && zip -q -r book.zip book").arg(dir.path()) }),
        0);
    const QStringList entries { "book/p000.png", "book/p001.png", "book/p002.png" };
    const struct {
        const char* what;
        std::function<void()> open;
    } rows[] = {
        { "folder", [&] { openList(paths); } },
        { "archive", [&] { openList(entries, kZipArchive, dir.file("book.zip")); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.open();
        cursor.history.clear();
        form.ThumHyoj();
        waitForPass();
        expectStrip(0, 3);
        EXPECT_EQ(cursor.history, (std::vector { Qt::WaitCursor, Qt::ArrowCursor }));

        const int before = form.ListBox1->itemIndex();
        QTest::mouseClick(slot(5), Qt::LeftButton);
        EXPECT_EQ(form.ListBox1->itemIndex(), before);
        QTest::mouseClick(slot(2), Qt::LeftButton);
        EXPECT_EQ(form.ListBox1->itemIndex(), 2);
        form.MyImageClick(form.pnlThumb); // not a thumbnail: nothing
        EXPECT_EQ(form.ListBox1->itemIndex(), 2);

        QStringList leftOver;
        for (QDirIterator it(dir.file("temp"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            leftOver << it.next();
        EXPECT_TRUE(leftOver.isEmpty()) << leftOver.join(", ").toStdString();
    }
    EXPECT_TRUE(dialog.boxes.isEmpty());
}

TEST_F(ThumbStrip, PagesByTensAndStopsAtTheEnds)
{
    const QStringList paths = makePictures(25);
    using Step = std::function<void()>;
    const Step fwd10 = [&] { form.sbtnRight->click(); };
    const Step fwd20 = [&] { form.sbtnRight2->click(); };
    const Step fwd30 = [&] { form.sbtnRight3->click(); };
    const Step back10 = [&] { form.sbtnLeft->click(); };
    const Step back20 = [&] { form.sbtnLeft2->click(); };
    const Step back30 = [&] { form.sbtnLeft3->click(); };
    const struct {
        const char* what;
        int from;
        Step step;
        int to;
    } rows[] = {
        { "forward 10", 0, fwd10, 10 },
        { "forward 10 again", 10, fwd10, 20 },
        { "forward 30 stops at the last entry", 0, fwd30, 24 },
        { "back 10 from the last entry", 24, back10, 14 },
        { "back 10 at 0 reloads", 0, back10, 0 },
        { "forward 20", 3, fwd20, 23 },
        { "back 20", 23, back20, 3 },
        { "back 30", 29, back30, 0 },
    };
    openList(paths);
    form.ThumHyoj();
    waitForPass();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        form.st.thumStart = row.from;
        slot(0)->clear(); // a pass must draw it again
        const int selection = form.ListBox1->itemIndex();
        row.step();
        EXPECT_EQ(form.st.thumStart, row.to);
        waitForPass();
        expectStrip(row.to, 25);
        EXPECT_EQ(form.ListBox1->itemIndex(), selection); // paging does not turn pages
    }
    // With the strip at 20, a click on slot 3 selects entry 23 and one on slot 7 nothing.
    form.st.thumStart = 20;
    form.MyImageClick(slot(7));
    EXPECT_NE(form.ListBox1->itemIndex(), 27);
    form.MyImageClick(slot(3));
    EXPECT_EQ(form.ListBox1->itemIndex(), 23);
}

TEST_F(ThumbStrip, HidingAndShowingWithoutAResetLoadsNothing)
{
    openList(makePictures(12));
    form.ThumHyoj();
    waitForPass();
    QPixmap marker(80, 80);
    marker.fill(Qt::magenta);
    slot(0)->setPixmap(marker);
    cursor.history.clear();

    form.ThumHyoj();
    EXPECT_FALSE(form.st.thumOn);
    EXPECT_TRUE(form.pnlThumMain->isHidden());
    EXPECT_EQ(form.StatusBar1->height(), 25);
    form.ThumHyoj();
    EXPECT_TRUE(form.st.thumOn);
    EXPECT_EQ(form.StatusBar1->height(), 105);
    EXPECT_FALSE(passRunning());
    // Whatever showing the strip posted (layout, queued calls) has run, and started no pass.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(passRunning());
    EXPECT_EQ(slot(0)->pixmap().toImage().pixelColor(40, 40), QColor(Qt::magenta));
    EXPECT_TRUE(cursor.history.empty());
}

TEST_F(ThumbStrip, ABrokenPictureLeavesOnlyItsSlotClear)
{
    QStringList paths = makePictures(10);
    writeBytes(paths[4], QByteArray(2000, 'x'));
    ASSERT_EQ(QProcess::execute(
                  "sh", { "-c", QStringLiteral("cd '%1' && zip -q -r pics.zip pics").arg(dir.path()) }),
        0);
    QStringList entries;
    for (const QString& path : paths)
        entries << "pics/" + QFileInfo(path).fileName();
    const struct {
        const char* what;
        std::function<void()> open;
        bool allClear; // otherwise only slot 4 stays clear
    } rows[] = {
        { "folder", [&] { openList(paths); }, false },
        { "archive", [&] { openList(entries, kZipArchive, dir.file("pics.zip")); }, false },
        { "archive gone", [&] { openList(entries, kZipArchive, dir.file("gone.zip")); }, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.open();
        form.ThumHyoj();
        waitForPass();
        for (int k = 0; k < 10; ++k) {
            SCOPED_TRACE(k);
            const bool clear = row.allClear || k == 4;
            EXPECT_EQ(slot(k)->pixmap().isNull(), clear);
            EXPECT_EQ(slot(k)->toolTip().isEmpty(), clear);
        }
        EXPECT_EQ(cursor.cursor(), Qt::ArrowCursor);
    }
    EXPECT_TRUE(dialog.boxes.isEmpty());
}

// An archive entry too large to be read into memory is read for its thumbnail through a copy
// in the temp folder, as a page is, and the copy goes with the pass: here a broken one (zeros
// named as a picture), whose slot alone stays clear.
TEST_F(ThumbStrip, AnEntryTooLargeForMemoryGoesThroughACopyThatGoes)
{
    const QStringList paths = makePictures(3);
    // The zeros are streamed into the archive, never written out whole.
    const QString script
        = QStringLiteral("import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                         "    for name in sys.argv[2:]:\n"
                         "        z.write(name)\n"
                         "    with z.open('pics/p003.png', 'w', force_zip64=True) as big:\n"
                         "        block = bytes(1 << 20)\n"
                         "        for _ in range(257):\n"
                         "            big.write(block)\n");
    QStringList entries;
    for (const QString& path : paths)
        entries << "pics/" + QFileInfo(path).fileName();
    ASSERT_EQ(
        QProcess::execute("sh",
            { "-c",
                QStringLiteral("cd '%1' && python3 -c \"$0\" pics.zip %2").arg(dir.path(), entries.join(' ')),
                script }),
        0);
    entries << "pics/p003.png";
    openList(entries, kZipArchive, dir.file("pics.zip"));
    form.ThumHyoj();
    waitForPass();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(slot(k)->pixmap().isNull(), k == 3);
    }
    EXPECT_EQ(slot(0)->pixmap().toImage().pixelColor(40, 30).rgb(), colourOf(0).rgb());
    const QDir temp(form.st.places.tempFolder(form.st.appDir));
    EXPECT_TRUE(temp.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << "no copy is left";
    EXPECT_TRUE(dialog.boxes.isEmpty());
}

// A new list while the strip is shown hides and resets it, even while a pass over the old
// list is still running; the next command draws the new list only.
TEST_F(ThumbStrip, ANewListHidesAndResetsTheStrip)
{
    openList(makePictures(30, "old"));
    form.ThumHyoj();
    form.ThumTugi(10); // a pass over the old list is still on its way

    const QStringList fresh = makePictures(4, "new");
    openList(fresh);
    EXPECT_FALSE(form.st.thumOn);
    EXPECT_TRUE(form.st.thumDirty);
    EXPECT_EQ(form.st.thumStart, 0);
    EXPECT_TRUE(form.pnlThumMain->isHidden());
    EXPECT_EQ(form.StatusBar1->height(), 25);
    waitForPass();
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(slot(k)->pixmap().isNull()) << k;

    form.ThumHyoj();
    waitForPass();
    // New list entries 0-3 reuse the colours of old entries 0-3: check the hints too.
    expectStrip(0, 4);
}

// Three passes started back to back end with the last pass's pictures in every slot and the
// normal cursor; the busy cursor was shown once for the whole run.
TEST_F(ThumbStrip, FastPagingEndsWithTheLastPass)
{
    openList(makePictures(45));
    form.ThumHyoj();
    form.ThumTugi(10);
    form.ThumTugi(10);
    form.ThumTugi(10);
    waitForPass();
    expectStrip(30, 45);
    EXPECT_EQ(cursor.history, (std::vector { Qt::WaitCursor, Qt::ArrowCursor }));

    // Again with the event loop running between the passes, so older pictures do arrive.
    for (int step : { 10, 10, 10 }) {
        form.ThumMae(step);
        QCoreApplication::processEvents();
    }
    waitForPass();
    expectStrip(0, 45);
}
