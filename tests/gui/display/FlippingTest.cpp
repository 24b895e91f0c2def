// SPDX-License-Identifier: MIT
// Flipping at any speed, as a reader does it: Right held (the key's auto-repeat, as X sends it)
// and the page slider dragged with the mouse. Only spreads ready in time are shown, nothing is
// read or waited for on the way, and the spread where the reader stops is shown at the end.
#include "display/PageModel.h"
#include "display/StatusText.h"
#include "display/window/ImageViewer.h"
#include "support/BookFixtures.h"
#include "support/FakeServices.h"
#include "support/ShownForm.h"
#include "support/TestSupport.h"
#include "support/ZipTestSupport.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"
#include "ui/TrackBar.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace duofolio;
using duofolio::test::ScratchDir;

namespace {

enum class Source { Folder, Zip };

QRgb colourOf(int i)
{
    return QColor::fromHsv((i * 15) % 360, 255, 255).rgb();
}

class Flipping : public testing::TestWithParam<Source> {
protected:
    static constexpr int kPages = 24;
    static constexpr QSize kPageSize { 60, 80 };

    void SetUp() override
    {
        QStringList files;
        for (int i = 0; i < kPages; ++i) {
            names << QStringLiteral("book/p%1.png").arg(i, 2, 10, QLatin1Char('0'));
            files << dir.file(names.last());
            test::writeImage(files.last(), kPageSize.width(), kPageSize.height(), QColor(colourOf(i)));
        }
        QStringList args { "-q", "book.zip" };
        ASSERT_EQ(test::runTool("zip", args + names, dir.path()), 0);
        form = test::showFormIn(dir, {});
        Form1 = form.get();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        if (GetParam() == Source::Zip) {
            test::listBook(pages(),
                test::zipBook(dir.file("book.zip"), form->st.places.tempFolder(form->st.appDir)), names);
        } else {
            test::listBook(pages(), test::folderBook(dir.file("book"), files), files);
        }
        form->tbrPage->setMax(kPages - 1);
        form->ListBox1->setItemIndex(0);
        ASSERT_EQ(form->lblGazoban->text(), "1枚目");
        pages().readAhead().waitIdle();
    }

    void TearDown() override
    {
        pages().readAhead().setHeld(false);
        pages().readAhead().waitIdle();
        form.reset();
        Form1 = nullptr;
    }

    PageModel& pages() { return *form->pages; }

    // A key event as the window system hands it to the focused control.
    void key(QEvent::Type type, Qt::Key key, bool autoRepeat)
    {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QWidget* focused = QApplication::focusWidget();
        QApplication::sendEvent(focused ? focused : form.get(), &event);
    }
    // Right held: the first press, then each repeat as X sends it (a release and a press, both
    // marked as repeats).
    void pressRight() { key(QEvent::KeyPress, Qt::Key_Right, false); }
    void repeatRight()
    {
        key(QEvent::KeyRelease, Qt::Key_Right, true);
        key(QEvent::KeyPress, Qt::Key_Right, true);
    }
    // Let go: the flip ends once no repeat's press follows the release.
    void releaseRight()
    {
        key(QEvent::KeyRelease, Qt::Key_Right, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->flipping() == TForm1::Flip::None; }, 20000));
    }

    // The spread on screen shows page `left` at the left edge and page `right` beside it.
    void expectSpread(int left, int right)
    {
        const QImage& shown = form->ImageViewer1->bitmap();
        ASSERT_EQ(shown.size(), QSize(2 * kPageSize.width(), kPageSize.height()));
        EXPECT_EQ(shown.pixel(1, 1), colourOf(left));
        EXPECT_EQ(shown.pixel(kPageSize.width() + 1, 1), colourOf(right));
    }

    // The point of the page slider the user aims at for page `value`: the thumb's middle there.
    QPoint sliderPointOf(int value)
    {
        TrackBar* bar = form->tbrPage;
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Horizontal;
        option.minimum = bar->QAbstractSlider::minimum();
        option.maximum = bar->QAbstractSlider::maximum();
        const double share = (value - bar->minimum()) / (bar->maximum() - bar->minimum());
        option.sliderPosition = option.sliderValue = int(std::lround(share * option.maximum));
        return bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar).center();
    }

    ScratchDir dir;
    test::FakeDialogs dialogs;
    QStringList names;
    std::unique_ptr<TForm1> form;
};

std::string nameOf(const testing::TestParamInfo<Source>& info)
{
    return info.param == Source::Zip ? "Zip" : "Folder";
}

} // namespace

TEST_P(Flipping, AHeldKeyShowsOnlySpreadsReadyInTimeAndTheOneWhereItIsLetGo)
{
    pressRight(); // the first press turns as always: the next spread was composed ahead
    expectSpread(3, 2);
    pages().readAhead().setHeld(true); // from here nothing gets ready while the key is held
    const PageModel::Counts before = pages().counts();
    for (int repeat = 0; repeat < 4; ++repeat)
        repeatRight();
    // A repeat whose press Qt had not seen yet when it took the release: not marked as one.
    key(QEvent::KeyRelease, Qt::Key_Right, false);
    key(QEvent::KeyPress, Qt::Key_Right, false);
    EXPECT_EQ(form->flipping(), TForm1::Flip::Keys) << "still held";
    QTest::qWait(100); // longer than a repeat takes
    EXPECT_EQ(form->flipping(), TForm1::Flip::Keys);
    EXPECT_EQ(pages().selected(), 12) << "the reader went on";
    expectSpread(3, 2); // nothing ready: every spread on the way was skipped
    EXPECT_EQ(form->st.gazoBan, 2);
    EXPECT_EQ(form->lblGazoban->text(), pageNumberText(2)) << "the status row stays with the picture";
    EXPECT_EQ(pages().counts().shownReads, before.shownReads) << "no page read to be shown";
    EXPECT_EQ(pages().counts().waits, before.waits) << "no wait for a read ahead";

    // Let go: the spread where the reader is, read now.
    releaseRight();
    expectSpread(13, 12);
    EXPECT_EQ(form->st.gazoBan, 12);
    EXPECT_EQ(form->lblGazoban->text(), pageNumberText(12));
    EXPECT_EQ(pages().counts().shownReads, before.shownReads + 2);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_P(Flipping, ASpreadMadeReadyAheadOfAHeldKeyIsShownWhenTheReaderReachesIt)
{
    pressRight();
    repeatRight(); // the flip reads ahead of the reader from here
    QSignalSpy ready(&pages(), &PageModel::flipReady);
    ASSERT_TRUE(ready.wait(20000));
    const int start = ready.takeFirst().at(0).toInt();
    ASSERT_GT(start, pages().selected()) << "ahead of the reader";
    pages().readAhead().setHeld(true);
    const PageModel::Counts before = pages().counts();
    for (int repeat = 0; repeat < kPages && pages().selected() != start; ++repeat)
        repeatRight();
    ASSERT_EQ(pages().selected(), start);
    expectSpread(start + 1, start); // reached: shown as it was made
    EXPECT_EQ(form->st.gazoBan, start);
    releaseRight(); // where it is let go, it is on screen already
    expectSpread(start + 1, start);
    EXPECT_EQ(pages().counts().shownReads, before.shownReads);
    EXPECT_EQ(pages().counts().waits, before.waits);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_P(Flipping, ADraggedSliderShowsWhatIsReadyAndTheSpreadWhereItIsLetGo)
{
    TrackBar* bar = form->tbrPage;
    pages().readAhead().setHeld(true);
    const PageModel::Counts before = pages().counts();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, sliderPointOf(0));
    for (int value : { 4, 8, 12, 16 })
        QTest::mouseMove(bar, sliderPointOf(value));
    EXPECT_EQ(form->flipping(), TForm1::Flip::Slider);
    EXPECT_EQ(pages().selected(), 16);
    expectSpread(1, 0); // nothing ready: skipped
    EXPECT_EQ(pages().counts().shownReads, before.shownReads);
    EXPECT_EQ(pages().counts().waits, before.waits);

    // Made ready while the slider stays there: shown under the pointer.
    QSignalSpy ready(&pages(), &PageModel::flipReady);
    pages().readAhead().setHeld(false);
    ASSERT_TRUE(ready.wait(20000));
    expectSpread(17, 16);
    EXPECT_EQ(form->lblGazoban->text(), pageNumberText(16));
    EXPECT_EQ(pages().counts().shownReads, before.shownReads) << "read ahead, not for the screen";

    pages().readAhead().setHeld(true);
    QTest::mouseMove(bar, sliderPointOf(20));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, sliderPointOf(20));
    EXPECT_EQ(form->flipping(), TForm1::Flip::None);
    expectSpread(21, 20);
    EXPECT_EQ(form->st.gazoBan, 20);
    EXPECT_EQ(bar->value(), 20);
    EXPECT_EQ(pages().counts().shownReads, before.shownReads + 2) << "the spread let go at, read now";
    EXPECT_EQ(pages().counts().waits, before.waits);
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Sources, Flipping, testing::Values(Source::Folder, Source::Zip), nameOf);
