// SPDX-License-Identifier: MIT
#include "base/Error.h"
#include "display/StatusText.h"
#include "display/window/ImageViewer.h"
#include "support/BookFixtures.h"
#include "support/FakeServices.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace duofolio;
using duofolio::test::ScratchDir;

namespace {

struct Page {
    const char* name;
    QSize size;
    QRgb colour;
};
// p0 red 60 x 80, p1 blue 50 x 100, p2 green 40 x 30.
const Page kPages[] = {
    { "p0.png", { 60, 80 }, qRgb(255, 0, 0) },
    { "p1.png", { 50, 100 }, qRgb(0, 0, 255) },
    { "p2.png", { 40, 30 }, qRgb(0, 255, 0) },
};

enum class Source { Folder, Zip };

class DisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        form.st.pageMode = kModeR;
        form.st.pageStep = 2;
        form.st.habaTaka = kArrangeW;
        form.st.appDir = dir.file("app");
        for (const Page& p : kPages)
            test::writeImage(dir.file(QStringLiteral("book/") + p.name), p.size.width(), p.size.height(),
                QColor(p.colour));
        test::writeBytes(dir.file("book/broken.png"), "not a picture");
        QStringList files;
        for (const Page& p : kPages)
            files << QStringLiteral("book/") + p.name;
        test::writeZipOfFiles(dir.file("book.zip"), dir.path(), files << "book/broken.png");
    }

    // Builds a list as the open commands do; nothing is selected yet.
    void open(Source source, const QStringList& names)
    {
        QStringList items;
        for (const QString& name : names)
            items << (source == Source::Zip ? "book/" + name : dir.file("book/" + name));
        test::listBook(*form.pages,
            source == Source::Zip ? test::zipBook(dir.file("book.zip"), form.st.places.tempFolder(form.st.appDir))
                                  : test::folderBook(dir.file("book"), items),
            items);
        form.tbrPage->setMax(std::max(0, int(items.size()) - 1));
    }

    void openPages(Source source) { open(source, { "p0.png", "p1.png", "p2.png" }); }
    void select(int index) { form.ListBox1->setItemIndex(index); }

    // The spread shows `left` at the left edge and `right` beside it, both from the top.
    void expectSpread(const Page& left, const Page* right)
    {
        const QImage& shown = form.ImageViewer1->bitmap();
        const QSize size = right ? QSize(left.size.width() + right->size.width(),
                               std::max(left.size.height(), right->size.height()))
                                 : left.size;
        ASSERT_EQ(shown.size(), size);
        EXPECT_EQ(shown.pixel(1, 1), left.colour);
        if (right)
            EXPECT_EQ(shown.pixel(left.size.width() + 1, 1), right->colour);
    }

    int leftoverCopies() const
    {
        int n = 0;
        for (QDirIterator it(dir.file("app/temp"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();
             it.next())
            ++n;
        return n;
    }

    ScratchDir dir;
    test::FakeDialogs dialogs;
    TForm1 form;
};

} // namespace

TEST_F(DisplayTest, PagePairAndStatusRowInEveryModeForFolderAndZipLists)
{
    const struct {
        int mode, selected;
        int left, right; // page indexes; right -1 for a single page
        int sizeOf; // page whose size the label shows
    } rows[] = {
        { kModeR, 0, 1, 0, 0 },
        { kModeR, 2, 0, 2, 2 }, // the last page pairs with the first
        { kModeL, 0, 0, 1, 1 }, // the size label shows the following page
        { kModeL, 2, 2, 0, 0 },
        { kModeT, 1, 1, -1, 1 },
    };
    for (Source source : { Source::Folder, Source::Zip }) {
        openPages(source);
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << (source == Source::Zip ? "zip" : "folder") << " mode "
                                            << row.mode << " page " << row.selected);
            form.st.pageMode = row.mode;
            form.lblCaption->setText("before");
            form.edFilmei->setText("before");
            form.lblFilSaiz->setText("before");
            select(-1);
            select(row.selected);

            expectSpread(kPages[row.left], row.right >= 0 ? &kPages[row.right] : nullptr);
            EXPECT_EQ(form.st.gazoBan, row.selected);
            EXPECT_EQ(form.lblGazoban->text(), QString::number(row.selected + 1) + "枚目");
            EXPECT_EQ(form.tbrPage->value(), row.selected);
            EXPECT_EQ(form.tbrPage->tag(), 0);
            EXPECT_EQ(form.lblBairitu->text(), "倍率=1");
            const QString item = form.ListBox1->item(row.selected);
            if (source == Source::Folder && row.mode == kModeT) {
                // The folder display of a single page changes the picture only.
                EXPECT_EQ(form.lblCaption->text(), "before");
                EXPECT_EQ(form.edFilmei->text(), "before");
                EXPECT_EQ(form.lblFilSaiz->text(), "before");
                continue;
            }
            EXPECT_EQ(
                form.lblCaption->text(), source == Source::Zip ? dir.file("book.zip") : dir.file("book"));
            EXPECT_EQ(form.edFilmei->text(), QString::fromLatin1(kPages[row.selected].name));
            EXPECT_EQ(form.edFilmei->toolTip(), item);
            EXPECT_EQ(form.lblFilSaiz->text(), pictureSizeText(kPages[row.sizeOf].size));
        }
    }
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    EXPECT_EQ(leftoverCopies(), 0) << "every temporary copy is deleted after loading";
}

TEST_F(DisplayTest, ASingleEntryListShowsItsPageTwice)
{
    for (Source source : { Source::Folder, Source::Zip }) {
        for (int mode : { int(kModeR), int(kModeL) }) {
            SCOPED_TRACE(
                testing::Message() << (source == Source::Zip ? "zip" : "folder") << " mode " << mode);
            form.st.pageMode = mode;
            open(source, { "p1.png" });
            select(0);
            expectSpread(kPages[1], &kPages[1]);
        }
    }
}

TEST_F(DisplayTest, AFailingPageIsReportedOnSelectionAndSilentOnResize)
{
    for (Source source : { Source::Folder, Source::Zip }) {
        SCOPED_TRACE(source == Source::Zip ? "zip" : "folder");
        dialogs.boxes.clear();
        open(source, { "p0.png", "broken.png", "p2.png" });
        select(2);
        const qint64 shownKey = form.ImageViewer1->bitmap().cacheKey();
        const QString caption = form.lblCaption->text();

        select(1); // the pair (1, 2) holds the broken page
        ASSERT_EQ(dialogs.boxes.size(), 1);
        EXPECT_TRUE(dialogs.boxes[0].text.contains(
            source == Source::Zip ? "book/broken.png" : dir.file("book/broken.png")))
            << dialogs.boxes[0].text.toStdString();
        EXPECT_EQ(form.st.gazoBan, 1);
        EXPECT_EQ(form.ListBox1->itemIndex(), 1);
        EXPECT_EQ(form.ImageViewer1->bitmap().cacheKey(), shownKey) << "the viewer keeps its picture";
        EXPECT_EQ(form.lblGazoban->text(), "3枚目");
        EXPECT_EQ(form.tbrPage->value(), 2);
        EXPECT_EQ(form.lblCaption->text(), caption);

        form.pnlRResized();
        EXPECT_EQ(dialogs.boxes.size(), 1) << "a resize drops the error silently";
    }
    EXPECT_EQ(leftoverCopies(), 0);
}

TEST_F(DisplayTest, EmptyListDisplaysNothingButModesStillSwitch)
{
    form.ListBox1->setItems({});
    form.gazoHyojFromList();
    EXPECT_TRUE(form.ImageViewer1->bitmap().isNull());
    form.rightOnOff();
    form.fitHabaTaka();
    EXPECT_EQ(form.st.pageMode, kModeL);
    EXPECT_EQ(form.btnRight->text(), "L");
    EXPECT_EQ(form.st.habaTaka, kArrangeH);
    EXPECT_EQ(form.btnHaTa->text(), "H");
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(DisplayTest, ModeCycleAndArrangementRedisplayTheSamePage)
{
    openPages(Source::Folder);
    select(0);
    const struct {
        const char* text;
        int step;
        int left, right;
    } cycle[] = { { "L", 2, 0, 1 }, { "T", 1, 0, -1 }, { "R", 2, 1, 0 } };
    for (const auto& c : cycle) {
        SCOPED_TRACE(c.text);
        form.acRightOnOff->trigger();
        EXPECT_EQ(form.btnRight->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(form.st.pageStep, c.step);
        EXPECT_EQ(form.ListBox1->itemIndex(), 0);
        expectSpread(kPages[c.left], c.right >= 0 ? &kPages[c.right] : nullptr);
    }

    form.acFitHabaTaka->trigger(); // H: the 80-high p0 grows to 100, 75 wide, beside p1
    EXPECT_EQ(form.btnHaTa->text(), "H");
    EXPECT_EQ(form.ImageViewer1->bitmap().size(), QSize(125, 100));
    EXPECT_EQ(form.ImageViewer1->bitmap().pixel(120, 95), kPages[0].colour);
    form.acFitHabaTaka->trigger();
    EXPECT_EQ(form.btnHaTa->text(), "W");
    expectSpread(kPages[1], &kPages[0]);
}

namespace {

class ZoomTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ImageViewer* viewer = form.ImageViewer1;
        viewer->setFrameShape(QFrame::NoFrame);
        viewer->resize(200, 150);
        QResizeEvent resize(viewer->size(), QSize());
        QApplication::sendEvent(viewer, &resize);
        QImage picture(400, 150, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        viewer->setBitmap(picture);
        form.tbrBairitu->setValue(1.0);
    }
    float scale() const { return form.ImageViewer1->bitmapScale(); }
};

} // namespace

TEST_F(ZoomTest, SliderAndMiddleClickSetTheScaleAndClearFit)
{
    form.st.fitOn = true;
    form.acFitOnOff->setText("F");
    form.tbrBairitu->setValue(2.5); // a drag or a bracket key
    EXPECT_EQ(scale(), 2.5f);
    EXPECT_EQ(form.lblBairitu->text(), "倍率=2.5");
    EXPECT_FALSE(form.st.fitOn);
    EXPECT_EQ(form.btnFit->text(), "N");

    // The slider already stands at 1 while Ctrl + wheel changed the scale and fit is on.
    form.tbrBairitu->setValue(1.0);
    form.ImageViewer1->setBitmapScale(3.0f);
    form.st.fitOn = true;
    form.acFitOnOff->setText("F");
    form.tbrBairituMouseDown(Qt::LeftButton, Qt::NoModifier, 5, 5);
    EXPECT_EQ(scale(), 3.0f) << "only the middle button resets";
    form.tbrBairituMouseDown(Qt::MiddleButton, Qt::NoModifier, 5, 5);
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_EQ(form.tbrBairitu->value(), 1.0);
    EXPECT_EQ(form.lblBairitu->text(), "倍率=1");
    EXPECT_FALSE(form.st.fitOn);
    EXPECT_EQ(form.btnFit->text(), "N");
}

TEST_F(ZoomTest, FitSwitchLeavesSliderAndLabelAlone)
{
    form.tbrBairitu->setValue(2.0);
    form.lblBairitu->setText("倍率=2");
    form.acFitOnOff->trigger();
    EXPECT_TRUE(form.st.fitOn);
    EXPECT_EQ(form.btnFit->text(), "F");
    EXPECT_EQ(scale(), 0.5f); // 400 x 150 into 200 x 150
    EXPECT_EQ(form.tbrBairitu->value(), 2.0);
    EXPECT_EQ(form.lblBairitu->text(), "倍率=2");

    form.acFitOnOff->trigger();
    EXPECT_FALSE(form.st.fitOn);
    EXPECT_EQ(form.btnFit->text(), "N");
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_EQ(form.tbrBairitu->value(), 2.0);
    EXPECT_EQ(form.lblBairitu->text(), "倍率=2");
}

TEST_F(ZoomTest, EveryDisplayWithFitOnFitsAndRefreshesTheLabel)
{
    form.fitOnOff();
    form.ImageViewer1->resize(55, 50);
    QResizeEvent resize(QSize(55, 50), QSize());
    QApplication::sendEvent(form.ImageViewer1, &resize);
    openPages(Source::Folder);
    select(0); // 110 x 100 into 55 x 50
    EXPECT_EQ(scale(), 0.5f);
    EXPECT_EQ(form.lblBairitu->text(), "倍率=0.5");
    form.st.pageMode = kModeT;
    select(2); // 40 x 30 fits: never enlarged
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_EQ(form.lblBairitu->text(), "倍率=1");
}

TEST_F(ZoomTest, LeftDragPansUntilAnyButtonIsReleased)
{
    QImage big(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::gray);
    form.ImageViewer1->setBitmap(big);
    form.ImageViewer1->setBitmapScale(2.0f);
    form.ImageViewer1->setBitmapScale(1.0f); // centred
    QScrollBar* h = form.ImageViewer1->horizontalScrollBar();
    QScrollBar* v = form.ImageViewer1->verticalScrollBar();
    const int h0 = h->value(), v0 = v->value();

    form.ImageViewer1MouseDown(Qt::RightButton, Qt::NoModifier, 50, 50);
    form.ImageViewer1MouseMove(Qt::NoModifier, 10, 10);
    EXPECT_EQ(h->value(), h0) << "the right button does not pan";

    form.ImageViewer1MouseDown(Qt::LeftButton, Qt::NoModifier, 50, 50);
    form.ImageViewer1MouseMove(Qt::NoModifier, 60, 45); // pointer right 10, up 5
    EXPECT_EQ(h->value(), h0 - 10);
    EXPECT_EQ(v->value(), v0 + 5);
    form.ImageViewer1MouseMove(Qt::NoModifier, 70, 45);
    EXPECT_EQ(h->value(), h0 - 20);
    form.ImageViewer1MouseUp(Qt::RightButton, Qt::NoModifier, 70, 45);
    form.ImageViewer1MouseMove(Qt::NoModifier, 200, 200);
    EXPECT_EQ(h->value(), h0 - 20);
    EXPECT_FALSE(form.st.dragging);
}

TEST_F(DisplayTest, ASpreadTooLargeIsAnErrorAndTheViewerKeepsItsPicture)
{
    openPages(Source::Folder);
    select(0);
    const qint64 shownKey = form.ImageViewer1->bitmap().cacheKey();
    form.st.habaTaka = kArrangeH;
    QImage tall(10, 20000, QImage::Format_ARGB32_Premultiplied),
        flat(20000, 1, QImage::Format_ARGB32_Premultiplied);
    tall.fill(Qt::red);
    flat.fill(Qt::blue);
    QImage spread;
    try {
        form.myBitmapZdraw(tall, flat, spread);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("400000010 x 20000")) << e.message().toStdString();
    }
    EXPECT_EQ(form.ImageViewer1->bitmap().cacheKey(), shownKey);
}

namespace {

// The shown main window opened on four pages: a and b larger than the picture area, so that
// at scale 1 it shows only a part of their spread, c and d small enough for theirs to fit.
// Each page has its own colour, a white mark in its top-left corner and a black one in its
// top-right corner.
class ReadingStartTest : public testing::Test {
protected:
    static constexpr QRgb kWhite = 0xffffffff, kBlack = 0xff000000;
    static constexpr int kMark = 24; // the marks' side
    void SetUp() override
    {
        for (const char* name : { "a", "b", "c", "d" }) {
            const bool big = name[0] < 'c';
            QImage page(big ? 900 : 200, big ? 700 : 150, QImage::Format_RGB32);
            page.fill(colourOf(name));
            for (int y = 0; y < kMark; ++y)
                for (int x = 0; x < kMark; ++x) {
                    page.setPixel(x, y, kWhite);
                    page.setPixel(page.width() - 1 - x, y, kBlack);
                }
            QDir().mkpath(dir.file("book"));
            ASSERT_TRUE(page.save(dir.file(QStringLiteral("book/%1.png").arg(name))));
        }
        QDir().mkpath(dir.file("app"));
        form.exePath = dir.file("app/duofolio");
        form.args = { dir.file("book") };
        form.show(); // start-up opens the folder and shows its first spread
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_EQ(form.ListBox1->count(), 4);
        ASSERT_EQ(form.lblBairitu->text(), "倍率=1");
        const QSize area = form.ImageViewer1->viewport()->size();
        ASSERT_LT(area.width(), 900);
        ASSERT_LT(area.height(), 700);
    }

    static QRgb colourOf(const QString& name)
    {
        const QRgb colours[]
            = { qRgb(200, 40, 40), qRgb(40, 200, 40), qRgb(40, 40, 200), qRgb(200, 200, 40) };
        return colours[name.at(0).unicode() - 'a'];
    }
    QRgb colourAt(int index) const { return colourOf(QFileInfo(form.ListBox1->item(index)).baseName()); }

    // The view shows the top corner of the page at `index`, exactly: the page's mark fills
    // the view's corner square, and the page's colour lies beside it and below it.
    void expectCorner(Qt::Corner corner, int index)
    {
        QCoreApplication::processEvents(); // the scroll bars come and go after a display
        const QImage seen = form.ImageViewer1->viewport()->grab().toImage();
        const bool right = corner == Qt::TopRightCorner;
        const QRgb mark = right ? kBlack : kWhite;
        const int inner = right ? seen.width() - kMark : kMark - 1; // the mark's inner column
        const int outer = right ? seen.width() - 1 : 0;
        const int beside = right ? inner - 1 : inner + 1;
        EXPECT_EQ(seen.pixel(outer, 0), mark) << "the page's top corner at the view's";
        EXPECT_EQ(seen.pixel(inner, kMark - 1), mark);
        EXPECT_EQ(seen.pixel(beside, 0), colourAt(index)) << "page " << index;
        EXPECT_EQ(seen.pixel(outer, kMark), colourAt(index)) << "page " << index;
    }

    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* over = form.ImageViewer1->viewport();
        const QPointF at(over->rect().center());
        QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
    }

    ScratchDir dir;
    test::FakeDialogs dialogs;
    TForm1 form;
};

} // namespace

TEST_F(ReadingStartTest, ANewSpreadStartsWhereReadingStartsAndAScaleChangeCentres)
{
    {
        SCOPED_TRACE("start-up in mode R: the first page on the right");
        expectCorner(Qt::TopRightCorner, 0);
    }
    {
        SCOPED_TRACE("panned away, then the wheel turns to a spread that fits and back");
        QWidget* view = form.ImageViewer1->viewport();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
        QTest::mouseMove(view, QPoint(420, 150));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(420, 150));
        EXPECT_NE(view->grab().toImage().pixel(view->width() - 1, 0), kBlack) << "the pan moved the view";
        wheel(-120);
        ASSERT_EQ(form.lblGazoban->text(), "3枚目");
        QCoreApplication::processEvents();
        EXPECT_FALSE(form.ImageViewer1->horizontalScrollBar()->isVisible()) << "c and d fit";
        // Back to the large spread: the scroll bars come back after it is shown, and the view
        // still shows its corner whole.
        wheel(-120);
        ASSERT_EQ(form.lblGazoban->text(), "1枚目");
        expectCorner(Qt::TopRightCorner, 0);
    }
    const struct {
        const char* mode;
        Qt::Corner corner;
    } modes[] = { { "L", Qt::TopLeftCorner }, { "T", Qt::TopLeftCorner }, { "R", Qt::TopRightCorner } };
    for (const auto& m : modes) {
        SCOPED_TRACE(testing::Message() << "the mode button, now " << m.mode);
        QTest::mouseClick(form.btnRight, Qt::LeftButton);
        ASSERT_EQ(form.btnRight->text(), m.mode);
        expectCorner(m.corner, 0); // in mode L too the selected page comes first, on the left
    }

    // Ctrl + wheel zooms, and a change of scale centres the view on the picture.
    wheel(120, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(form.lblBairitu->text(), "倍率=1.100");
    for (QScrollBar* bar :
        { form.ImageViewer1->horizontalScrollBar(), form.ImageViewer1->verticalScrollBar() }) {
        ASSERT_GT(bar->maximum(), 0);
        EXPECT_NEAR(bar->value(), bar->maximum() / 2, 1);
    }
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(ReadingStartTest, FitShowsTheWholeSpreadWithoutScrollBars)
{
    // One page of 900 x 700 in a view of that shape: fitted, it fills the view both ways, and
    // each scroll bar, still shown from scale 1, would keep the other one needed.
    QTest::mouseClick(form.btnRight, Qt::LeftButton);
    QTest::mouseClick(form.btnRight, Qt::LeftButton);
    ASSERT_EQ(form.btnRight->text(), "T");
    const QSize whole = form.ImageViewer1->maximumViewportSize();
    form.resize(
        form.width() + int(std::lround(whole.height() * 900.0 / 700.0)) - whole.width(), form.height());
    QScrollBar* h = form.ImageViewer1->horizontalScrollBar();
    QScrollBar* v = form.ImageViewer1->verticalScrollBar();
    auto expectWhole = [&](const char* how) {
        SCOPED_TRACE(how);
        QCoreApplication::processEvents(); // the scroll bars come and go after a change of scale
        EXPECT_FALSE(h->isVisible());
        EXPECT_FALSE(v->isVisible());
        EXPECT_EQ(h->maximum(), 0);
        EXPECT_EQ(v->maximum(), 0);
        const QSize shown = form.ImageViewer1->shownSize();
        const QSize area = form.ImageViewer1->viewport()->size();
        EXPECT_LE(shown.width(), area.width());
        EXPECT_LE(shown.height(), area.height());
    };
    QCoreApplication::processEvents();
    ASSERT_TRUE(h->isVisible()) << "the page at scale 1 is larger than the view";
    ASSERT_TRUE(v->isVisible());

    QTest::keyClick(&form, Qt::Key_N); // fit on
    ASSERT_EQ(form.btnFit->text(), "F");
    expectWhole("N");
    QTest::keyClick(&form, Qt::Key_N); // fit off: scale 1 again, and the scroll bars with it
    ASSERT_EQ(form.btnFit->text(), "N");
    QCoreApplication::processEvents();
    EXPECT_TRUE(h->isVisible());
    QTest::keyClick(&form, Qt::Key_F); // fit first, then fit on
    ASSERT_EQ(form.btnFit->text(), "F");
    expectWhole("F");
    QTest::mouseClick(form.btnFit, Qt::LeftButton); // off, and on with the button
    QTest::mouseClick(form.btnFit, Qt::LeftButton);
    expectWhole("the button");
    wheel(-120); // the next page, fitted as it is shown
    ASSERT_EQ(form.lblGazoban->text(), "2枚目");
    expectWhole("a page turn with fit on");
}
