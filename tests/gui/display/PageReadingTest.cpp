// SPDX-License-Identifier: MIT
// Reading a book as a user does, watching what the viewer reads from disk: pages kept decoded
// and read ahead, a resize and the mode switches from memory, the archive reader kept open.
#include "base/Error.h"
#include "catalogue/TempCopy.h"
#include "display/PageLoader.h"
#include "display/PageModel.h"
#include "display/PageModes.h"
#include "display/SpreadComposer.h"
#include "display/StatusText.h"
#include "display/window/ImageViewer.h"
#include "support/BookFixtures.h"
#include "support/FakeServices.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"
#include "ui/TrackBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace duofolio;
using duofolio::test::ScratchDir;

namespace {

enum class Source { Folder, Zip };

std::string nameOf(const testing::TestParamInfo<Source>& info)
{
    return info.param == Source::Zip ? "Zip" : "Folder";
}

QRgb colourOf(int i)
{
    return QColor::fromHsv((i * 36) % 360, 255, 255).rgb();
}

class PageReading : public testing::TestWithParam<Source> {
protected:
    static constexpr int kPages = 10;
    static constexpr QSize kPageSize { 600, 800 }; // larger than the view: fit reduces it

    void SetUp() override
    {
        for (int i = 0; i < kPages; ++i)
            writePage(i, colourOf(i));
        zipBook();
    }

    void TearDown() override
    {
        form.reset();
        Form1 = nullptr;
    }

    QString pagePath(int i) const { return dir.file(QStringLiteral("book/p%1.png").arg(i)); }
    void writePage(int i, QRgb colour, QSize size = kPageSize)
    {
        test::writeImage(pagePath(i), size.width(), size.height(), QColor(colour));
    }
    // The book as zip (Info-ZIP) writes it: entries book/p0.png ... in page order.
    void zipBook(const QStringList& options = {})
    {
        QFile::remove(dir.file("book.zip"));
        QStringList args = options;
        args << "-q"
             << "book.zip";
        for (int i = 0; i < kPages; ++i)
            args << QStringLiteral("book/p%1.png").arg(i);
        ASSERT_EQ(test::runTool("zip", args, dir.path()), 0);
    }

    // The window as start-up leaves it, shown and active; settings from `ini` when given.
    void start(const QByteArray& ini = {})
    {
        QDir().mkpath(dir.file("app")); // settings and work folders beside the program
        if (!ini.isEmpty())
            test::writeBytes(dir.file("app/duofolio.ini"), ini);
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->exePath = dir.file("app/duofolio");
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The book, from its folder (opened with the O key and the open dialog, as the user does)
    // or from its archive, showing the first spread.
    void openBook(Source source, const QStringList& zipNames = {})
    {
        if (source == Source::Folder) {
            files.fileAnswers = { pagePath(0) };
            typeKey(Qt::Key_O, "o");
        } else {
            QStringList names = zipNames;
            if (names.isEmpty())
                for (int i = 0; i < kPages; ++i)
                    names << QStringLiteral("book/p%1.png").arg(i);
            // As the archive's open leaves it: the list of its image entries, the first selected.
            test::listBook(*form->pages,
                test::zipBook(dir.file("book.zip"), form->st.places.tempFolder(form->st.appDir)), names);
            form->tbrPage->setMax(int(names.size()) - 1);
            form->ListBox1->setItemIndex(0);
        }
        ASSERT_EQ(form->lblGazoban->text(), "1枚目");
    }

    void typeKey(int key, const QString& text = {})
    {
        QTest::sendKeyEvent(QTest::Click, form->windowHandle(), Qt::Key(key), text, Qt::NoModifier);
        QCoreApplication::processEvents(); // the window lays out what the key showed or hid
    }

    PageModel& pages() { return *form->pages; }
    void settle() { pages().readAhead().waitIdle(); }

    // The spread shows page `left` at the left edge and page `right` beside it.
    void expectSpread(int left, int right)
    {
        const QImage& shown = form->ImageViewer1->bitmap();
        ASSERT_EQ(shown.size(), QSize(2 * kPageSize.width(), kPageSize.height()));
        EXPECT_EQ(shown.pixel(1, 1), colourOf(left));
        EXPECT_EQ(shown.pixel(kPageSize.width() + 1, 1), colourOf(right));
    }

    ScratchDir dir;
    test::FakeDialogs dialogs;
    test::FakeFileDialogs files;
    std::unique_ptr<TForm1> form;
};

} // namespace

TEST_P(PageReading, ATurnAfterTheReadAheadReadsNoFile)
{
    start();
    openBook(GetParam());
    EXPECT_EQ(pages().counts().shownReads, 2);
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        settle();
        const PageModel::Counts before = pages().counts();
        typeKey(Qt::Key_Right);
        EXPECT_EQ(form->lblGazoban->text(), pageNumberText(2 * (turn + 1)));
        expectSpread(2 * turn + 3, 2 * turn + 2); // mode R: the selected page on the right
        EXPECT_EQ(pages().counts().shownReads, before.shownReads) << "both pages were read ahead";
    }
    settle();
    const PageModel::Counts before = pages().counts();
    EXPECT_FALSE(pages().cache().contains(4)) << "the pages behind the reader went";
    EXPECT_FALSE(pages().cache().contains(5));
    EXPECT_EQ(pages().cache().spreadCount(), 2) << "the spreads composed before and after the one shown";
    typeKey(Qt::Key_Left); // back: the previous spread is kept composed, its pages are not
    expectSpread(5, 4);
    EXPECT_EQ(pages().counts().reads(), before.reads()) << "shown as it was composed";
    settle();
    EXPECT_EQ(pages().counts().readAheadReads, before.readAheadReads + 2)
        << "the spread before it, whose pages went as the reader passed, is read again ahead";
    EXPECT_EQ(pages().counts().archiveOpens, GetParam() == Source::Zip ? 1 : 0)
        << "one archive reader for the list";
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_P(PageReading, AResizeTheStripTheListFitAndTheSwitchesShowWithoutReadingAFile)
{
    start();
    openBook(GetParam());
    typeKey(Qt::Key_N, "n"); // fit on: every display fits the picture to the window
    settle();
    const PageModel::Counts before = pages().counts();
    const float scale = form->ImageViewer1->bitmapScale();
    form->resize(form->width() - 300, form->height() - 200);
    QCoreApplication::processEvents();
    EXPECT_NE(form->ImageViewer1->bitmapScale(), scale) << "the resize displayed and refitted the spread";
    EXPECT_EQ(form->lblBairitu->text(), zoomLabelText(form->ImageViewer1->bitmapScale()));

    // A switch of the look composes the spreads around again: the one behind the reader, whose
    // pages went once it was composed, has them read again ahead. The display reads nothing.
    const struct {
        int key;
        const char* text;
        int left, right; // page indexes; right -1 for a single page
    } steps[] = {
        { Qt::Key_M, "m", 1, 0 }, // the strip, shown and hidden
        { Qt::Key_M, "m", 1, 0 }, { Qt::Key_V, "v", 1, 0 }, // the list, hidden and shown
        { Qt::Key_V, "v", 1, 0 }, { Qt::Key_R, "r", 0, 1 }, // L
        { Qt::Key_W, "w", 0, 1 }, // H
        { Qt::Key_H, "h", 0, 1 }, // W
        { Qt::Key_L, "l", 0, -1 }, // T
        { Qt::Key_T, "t", 1, 0 }, // R
        { Qt::Key_N, "n", 1, 0 }, // fit off
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        typeKey(step.key, QString::fromLatin1(step.text));
        if (step.key == Qt::Key_M || step.key == Qt::Key_V) {
            settle();
            EXPECT_EQ(pages().counts().reads(), before.reads()) << "the look stays: nothing is read";
        }
        const QImage& shown = form->ImageViewer1->bitmap();
        EXPECT_EQ(shown.pixel(1, 1), colourOf(step.left));
        if (step.right >= 0)
            EXPECT_EQ(shown.pixel(kPageSize.width() + 1, 1), colourOf(step.right));
        else
            EXPECT_EQ(shown.size(), kPageSize);
    }
    settle();
    EXPECT_EQ(pages().counts().shownReads, before.shownReads) << "no page was read or decoded to be shown";
    EXPECT_EQ(pages().counts().archiveOpens, before.archiveOpens);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_P(PageReading, AJumpElsewhereDropsTheReadAhead)
{
    start();
    pages().readAhead().setHeld(true); // the reads ahead wait, so the test sees what is queued
    openBook(GetParam());
    // Mode R at page 1: the next spread (3, 4) and the previous one, 10 and 1 (1 on screen).
    EXPECT_EQ(pages().readAhead().pending(), std::vector<int>({ 2, 3, 9 }));

    typeKey(Qt::Key_PageDown); // to the last page, which pairs with the first
    EXPECT_EQ(form->lblGazoban->text(), "10枚目");
    expectSpread(0, 9);
    EXPECT_EQ(pages().readAhead().pending(), std::vector<int>({ 7, 8 }))
        << "2 and 3 dropped; 9 read for the display; 0 and 1 kept";
    pages().readAhead().setHeld(false);
    settle();
    EXPECT_EQ(pages().counts().readAheadReads, 2);
    EXPECT_FALSE(pages().cache().contains(2));
    EXPECT_FALSE(pages().cache().contains(3));
    // Pages 7 and 8 were read for the spread behind the reader, which keeps its composed picture
    // only: they went once it was composed.
    EXPECT_TRUE(pages().cache().findSpread(7).has_value());
    EXPECT_FALSE(pages().cache().contains(7));
    EXPECT_FALSE(pages().cache().contains(8));
}

TEST_P(PageReading, ADamagedPageReadAheadIsReportedWhenShownAsBefore)
{
    test::writeBytes(dir.file("book/broken.png"), "not a picture");
    QStringList options;
    if (GetParam() == Source::Zip) {
        // The archive also holds book/broken.png; its p3.png has one byte of its data changed.
        ASSERT_EQ(test::runTool("zip", { "-q", "-0", "book.zip", "book/broken.png" }, dir.path()), 0);
        QFile file(dir.file("book.zip"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const qsizetype local = test::localHeaderAt(bytes, "book/p3.png");
        ASSERT_GE(local, 0);
        const qsizetype data = local + 30 + test::get16(bytes, local + 26) + test::get16(bytes, local + 28);
        bytes[data + 40] = char(bytes[data + 40] ^ 0x55);
        file.seek(0);
        file.write(bytes);
    }
    // What showing a page reports when it is read from scratch (an archive's entry through a
    // copy on disk).
    const auto freshError = [&](int index, const QString& entry) {
        try {
            if (GetParam() == Source::Folder) {
                loadPage(entry);
            } else {
                const TempCopy copy(dir.file("book.zip"), entry, dir.file("fresh"));
                loadPage(copy.path(), entry);
            }
        } catch (const Error& e) {
            return e.message();
        }
        ADD_FAILURE() << "page " << index << " loads";
        return QString();
    };

    start();
    const bool zip = GetParam() == Source::Zip;
    const QStringList names = zip ? QStringList { "book/p0.png", "book/p1.png", "book/broken.png",
        "book/p3.png", "book/p4.png", "book/p5.png" }
                                  : QStringList {};
    if (zip) {
        openBook(Source::Zip, names);
    } else {
        files.fileAnswers = { pagePath(0) };
        typeKey(Qt::Key_O, "o");
        // The folder holds broken.png first in name order; the list starts there.
        ASSERT_EQ(form->ListBox1->item(0), dir.file("book/broken.png"));
        dialogs.boxes.clear();
        typeKey(Qt::Key_Right); // pages 3 and 4: p1.png and p2.png
    }
    const int damaged = zip ? 2 : 0; // the pair after the one shown holds a damaged page
    const QString entry = zip ? names[damaged] : dir.file("book/broken.png");
    const QStringList expected = zip
        ? QStringList { freshError(damaged, entry), freshError(3, "book/p3.png") }
        : QStringList { freshError(0, entry) };

    settle(); // the damaged pages were read ahead, failed, and were not kept
    EXPECT_TRUE(dialogs.boxes.isEmpty()) << "a page read ahead reports nothing";
    EXPECT_FALSE(pages().cache().contains(damaged));

    const qint64 shownKey = form->ImageViewer1->bitmap().cacheKey();
    const QString label = form->lblGazoban->text();
    typeKey(zip ? Qt::Key_Right : Qt::Key_Left); // to the pair holding the damaged page
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].kind, DialogService::Error);
    EXPECT_EQ(dialogs.boxes[0].text.toStdString(), expected[0].toStdString());
    EXPECT_EQ(form->st.gazoBan, damaged);
    EXPECT_EQ(form->ImageViewer1->bitmap().cacheKey(), shownKey) << "the viewer keeps its picture";
    EXPECT_EQ(form->lblGazoban->text(), label);

    if (zip) {
        // Mode T shows page 4 alone: its damaged data is reported too.
        typeKey(Qt::Key_R, "r");
        typeKey(Qt::Key_L, "l");
        dialogs.boxes.clear();
        typeKey(Qt::Key_Right);
        ASSERT_EQ(dialogs.boxes.size(), 1);
        EXPECT_EQ(dialogs.boxes[0].text.toStdString(), expected[1].toStdString());
    }
}

// The next spread is composed ahead; a turn shows it only while everything it was made of
// still holds. Each row changes something between the composing and the turn (the read ahead
// is held meanwhile, so nothing is composed again first); the spread shown must then be the
// one composed from the pages as they are now, the way they are to be shown now.
TEST_P(PageReading, ASpreadComposedAheadIsShownOnlyWhileItStillHolds)
{
    const bool zip = GetParam() == Source::Zip;
    const auto rewritePages = [&] {
        writePage(2, qRgb(250, 250, 0));
        writePage(3, qRgb(0, 250, 250), QSize(600, 500));
        zipBook();
        // A later time, so the change is seen whatever the file system's time resolution.
        for (const QString& path : { pagePath(2), pagePath(3), dir.file("book.zip") }) {
            struct stat st;
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            const struct timespec times[2] = { st.st_atim, { st.st_mtim.tv_sec + 5, st.st_mtim.tv_nsec } };
            ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }
    };
    const struct {
        const char* change;
        std::function<void()> apply;
        bool stillHolds;
    } rows[] = {
        { "nothing", [] {}, true },
        { "mode L", [&] { typeKey(Qt::Key_R, "r"); }, false },
        { "arrangement H", [&] { typeKey(Qt::Key_W, "w"); }, false },
        { "the pages rewritten on disk", rewritePages, false },
        { "the window resized",
            [&] {
                form->resize(form->width() - 200, form->height() - 100);
                QCoreApplication::processEvents();
            },
            true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        for (int i = 0; i < kPages; ++i)
            writePage(i, colourOf(i), i == 3 ? QSize(600, 400) : kPageSize); // 3 is shorter: H differs
        zipBook();
        start();
        openBook(GetParam());
        settle();
        const std::optional<SpreadPicture> ahead = pages().cache().findSpread(2);
        ASSERT_TRUE(ahead.has_value()) << "the next spread was composed ahead";

        pages().readAhead().setHeld(true);
        row.apply();
        typeKey(Qt::Key_Right);

        // The spread as composed now from the files, by the mode and arrangement in force.
        const auto fresh = [&](int index) {
            if (!zip)
                return loadPage(pagePath(index));
            const QString entry = QStringLiteral("book/p%1.png").arg(index);
            const TempCopy copy(dir.file("book.zip"), entry, dir.file("fresh"));
            return loadPage(copy.path(), entry);
        };
        const PagePair pair = pagePair(form->st.gazoBan, kPages, PageMode(form->st.pageMode));
        const QImage expected = composeSpread(fresh(pair.first), fresh(pair.second),
            PageMode(form->st.pageMode), Arrangement(form->st.habaTaka));
        const QImage& shown = form->ImageViewer1->bitmap();
        EXPECT_EQ(form->st.gazoBan, 2);
        EXPECT_EQ(shown.size(), expected.size());
        EXPECT_TRUE(shown == expected) << "the spread shown is the one the pages make now";
        EXPECT_EQ(shown.cacheKey() == ahead->picture.cacheKey(), row.stillHolds)
            << "whether the spread composed ahead was the one shown";
        EXPECT_TRUE(dialogs.boxes.isEmpty());
        pages().readAhead().setHeld(false);
        settle();
        form.reset();
        Form1 = nullptr;
    }
}

// With fit on, the spreads read ahead are also reduced ahead to the size they will be shown
// at; a reduction made for another window size is never painted.
TEST_P(PageReading, WithFitOnATurnPaintsTheSpreadAtTheWindowsSizeNow)
{
    for (int i = 0; i < kPages; ++i)
        writePage(i, colourOf(i), QSize(1200, 2400)); // a square spread, shown at under half its size
    zipBook();
    start();
    openBook(GetParam());
    typeKey(Qt::Key_N, "n"); // fit on
    settle();
    const std::optional<SpreadPicture> ahead = pages().cache().findSpread(2);
    ASSERT_TRUE(ahead.has_value());
    ASSERT_FALSE(ahead->reduced.isNull()) << "reduced ahead for the window's size";

    for (const bool resized : { false, true }) {
        SCOPED_TRACE(resized ? "after a resize" : "as composed");
        pages().readAhead().setHeld(true);
        if (resized) {
            form->resize(form->width() - 250, form->height() - 150);
            QCoreApplication::processEvents();
        }
        typeKey(Qt::Key_Right);
        QCoreApplication::processEvents(); // the scroll bars a fitted picture needs no more go
        ImageViewer& viewer = *form->ImageViewer1;
        const QSize onScreen = viewer.shownSize();
        ASSERT_LT(onScreen.width(), viewer.viewport()->width() - 10) << "fitted by its height";
        ASSERT_LT(viewer.bitmapScale(), ImageViewer::kCachedReductionBelow);
        // What the user sees: the picture centred at its size on screen, the background around it.
        const QImage painted = viewer.viewport()->grab().toImage();
        const QPoint origin((viewer.viewport()->width() - onScreen.width()) / 2,
            (viewer.viewport()->height() - onScreen.height()) / 2);
        const QRgb background = viewer.viewport()->palette().color(viewer.viewport()->backgroundRole()).rgb();
        const int y = origin.y() + onScreen.height() / 2;
        EXPECT_EQ(painted.pixel(origin.x() + 3, y), colourOf(form->st.gazoBan + 1)) << "left page";
        EXPECT_EQ(painted.pixel(origin.x() + onScreen.width() - 4, y), colourOf(form->st.gazoBan))
            << "right page";
        EXPECT_EQ(painted.pixel(origin.x() - 3, y), background);
        EXPECT_EQ(painted.pixel(origin.x() + onScreen.width() + 2, y), background);
        EXPECT_EQ(onScreen.height(), viewer.viewport()->height());
        pages().readAhead().setHeld(false);
        settle();
    }
}

// In mode T an archive's page is shown as a spread of its own (a ZIP list's, and a list of an
// archive unpacked when it was opened alike): the next one is composed ahead, and a turn puts
// that very picture on screen.
TEST_F(PageReading, InModeTAnArchivesNextPageIsComposedAheadAndATurnShowsIt)
{
    QStringList entries;
    for (int i = 0; i < kPages; ++i)
        entries << QStringLiteral("p%1.png").arg(i);
    ASSERT_EQ(
        test::runTool("bsdtar", QStringList { "-cf", dir.file("book.tar") } + entries, dir.file("book")), 0);
    const struct {
        const char* list;
        std::function<void()> open;
    } rows[] = {
        { "ZIP", [&] { openBook(Source::Zip); } },
        { "tar by bsdtar, unpacked when opened",
            [&] {
                files.fileAnswers = { dir.file("book.tar") };
                typeKey(Qt::Key_O, "o");
                ASSERT_EQ(form->lblGazoban->text(), "1枚目");
                ASSERT_TRUE(QTest::qWaitFor([&] { return form->lblKakunin->isHidden(); }, 30000))
                    << "the unpacking ends";
            } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list);
        start();
        row.open();
        typeKey(Qt::Key_R, "r"); // mode L
        typeKey(Qt::Key_R, "r"); // mode T
        ASSERT_EQ(form->st.pageMode, kModeT);
        settle();
        const std::optional<SpreadPicture> ahead = pages().cache().findSpread(1);
        ASSERT_TRUE(ahead.has_value()) << "the next page was composed ahead";

        pages().readAhead().setHeld(true);
        typeKey(Qt::Key_Right);
        const QImage& shown = form->ImageViewer1->bitmap();
        EXPECT_EQ(form->st.gazoBan, 1);
        EXPECT_EQ(shown.size(), kPageSize);
        EXPECT_EQ(shown.pixel(1, 1), colourOf(1));
        EXPECT_EQ(shown.cacheKey(), ahead->picture.cacheKey()) << "the picture composed ahead is shown";
        EXPECT_TRUE(dialogs.boxes.isEmpty());
        pages().readAhead().setHeld(false);
        settle();
        form.reset();
        Form1 = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, PageReading, testing::Values(Source::Folder, Source::Zip), nameOf);

TEST_F(PageReading, OpeningAnotherListEmptiesTheKeptPages)
{
    for (int i = 0; i < 3; ++i)
        test::writeImage(dir.file(QStringLiteral("other/q%1.png").arg(i)), 50, 70, QColor(qRgb(7, 7, i)));
    start();
    openBook(Source::Zip);
    settle();
    // The spreads on either side composed: the next one, and the one behind the reader (page 9
    // with page 0, the last page pairing with the first), whose page 9 went once it was composed.
    // The pages of spreads composed stay only while there is room.
    EXPECT_TRUE(pages().cache().findSpread(2).has_value());
    EXPECT_TRUE(pages().cache().findSpread(9).has_value());
    EXPECT_FALSE(pages().cache().contains(9));
    EXPECT_GE(pages().cache().count(), 1);

    pages().readAhead().setHeld(true);
    files.fileAnswers = { dir.file("other/q0.png") };
    typeKey(Qt::Key_O, "o");
    EXPECT_EQ(form->ListBox1->count(), 3);
    EXPECT_EQ(form->ImageViewer1->bitmap().pixel(1, 1), qRgb(7, 7, 1));
    QList<int> kept = pages().cache().keys();
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, QList<int>({ 0, 1 })) << "only the new list's first spread";
    EXPECT_EQ(pages().source().kind, PageSource::Folder);
    EXPECT_EQ(pages().readAhead().pending(), std::vector<int>({ 2 }));
    pages().readAhead().setHeld(false);
}

TEST_F(PageReading, AnArchiveRewrittenOnDiskIsOpenedAgain)
{
    start();
    openBook(Source::Zip);
    typeKey(Qt::Key_Right);
    settle();
    EXPECT_EQ(pages().counts().archiveOpens, 1);

    const struct {
        const char* change;
        std::function<void()> apply;
    } rows[] = {
        { "rewritten with a new first page",
            [&] {
                writePage(0, qRgb(200, 100, 50));
                writePage(1, qRgb(50, 100, 200));
                zipBook();
            } },
        { "the same size, a later time",
            [&] {
                const QByteArray path = QFile::encodeName(dir.file("book.zip"));
                struct stat st;
                ASSERT_EQ(::stat(path.constData(), &st), 0);
                const struct timespec times[2]
                    = { st.st_atim, { st.st_mtim.tv_sec + 5, st.st_mtim.tv_nsec } };
                ASSERT_EQ(utimensat(AT_FDCWD, path.constData(), times, 0), 0);
            } },
    };
    int opens = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        row.apply();
        typeKey(Qt::Key_Left); // back to the first spread
        EXPECT_EQ(pages().counts().archiveOpens, ++opens);
        EXPECT_EQ(form->ImageViewer1->bitmap().pixel(1, 1), qRgb(50, 100, 200)) << "the new pages are shown";
        typeKey(Qt::Key_Right);
        EXPECT_EQ(pages().counts().archiveOpens, opens);
        settle();
    }
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(PageReading, TheSettingsFileBoundsTheKeptPages)
{
    // Pages of 600 x 800 hold 1.9 MB each: a budget of 4 MiB keeps two of them.
    start("[cache]\nbudgetMiB=4\n");
    constexpr qint64 kBudget = 4 << 20;
    ASSERT_EQ(pages().cache().budget(), kBudget);
    openBook(Source::Folder);
    for (int turn = 1; turn <= 4; ++turn) {
        SCOPED_TRACE(turn);
        typeKey(Qt::Key_Right);
        settle();
        EXPECT_LE(pages().cache().bytes(), kBudget);
        QList<int> kept = pages().cache().keys();
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, QList<int>({ 2 * turn, 2 * turn + 1 }))
            << "the spread on screen stays; the pages read ahead find no room and are not kept";
    }
    const int reads = pages().counts().shownReads;
    typeKey(Qt::Key_PageUp); // back to the first page: pushed out long ago
    EXPECT_EQ(pages().counts().shownReads, reads + 2);
    EXPECT_EQ(form->ImageViewer1->bitmap().pixel(1, 1), colourOf(1));
}
