// SPDX-License-Identifier: MIT
// The three sliders of the main window as a user works them: presses in the groove, drags,
// the middle press on the zoom slider and the wheel, delivered as real events to the shown
// window opened on a folder of ten pages. What is checked is what the window shows.
#include "ui/TrackBar.h"

#include "display/window/ImageViewer.h"
#include "support/FakeServices.h"
#include "support/TestSupport.h"
#include "ui/TForm1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace duofolio;
using duofolio::test::ScratchDir;

namespace {

// The thumb's place when the slider stands at its position `position` (of its whole-number
// positions), as the style draws it.
QRect thumbAt(TrackBar* bar, int position)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar->QAbstractSlider::minimum();
    option.maximum = bar->QAbstractSlider::maximum();
    option.sliderPosition = position;
    option.sliderValue = position;
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = false;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
}

QRect thumbNow(TrackBar* bar)
{
    return thumbAt(bar, bar->sliderPosition());
}

// The point a user aims at to put the slider at `value`: the middle of the thumb there.
QPoint pointOf(TrackBar* bar, double value)
{
    const double share = (value - bar->minimum()) / (bar->maximum() - bar->minimum());
    return thumbAt(bar, int(std::lround(share * bar->QAbstractSlider::maximum()))).center();
}

// The number in a label's text, read with `pattern` (one capture).
double numberIn(const QLabel* label, const char* pattern)
{
    const QRegularExpressionMatch match = QRegularExpression(QString::fromUtf8(pattern)).match(label->text());
    EXPECT_TRUE(match.hasMatch()) << label->text().toStdString();
    return match.captured(1).toDouble();
}

// Takes the thumb where it stands and drags it to `value`.
void dragThumb(TrackBar* bar, double value)
{
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, thumbNow(bar).center());
    QTest::mouseMove(bar, pointOf(bar, value));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, pointOf(bar, value));
}

void turnWheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(target->rect().center());
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

class Sliders : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 10; ++i)
            test::writeImage(
                dir.file(QStringLiteral("book/p%1.png").arg(i)), 40, 60, QColor::fromHsv(i * 36, 255, 255));
        QDir().mkpath(dir.file("app"));
        form.exePath = dir.file("app/duofolio");
        form.args = { dir.file("book") };
        form.show(); // start-up opens the folder and shows its first spread
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_EQ(form.lblGazoban->text(), "1枚目");
        ASSERT_EQ(form.lblBairitu->text(), "倍率=1");
        ASSERT_TRUE(dialogs.boxes.isEmpty());
    }

    // What the user reads off each slider's label: the page shown (1-based), the interval
    // in seconds, the scale.
    double page() const { return numberIn(form.lblGazoban, "^(\\d+)枚目$"); }
    double interval() const { return numberIn(form.lblSlide, "^(\\d+)秒間隔$"); }
    double zoom() const { return numberIn(form.lblBairitu, "^倍率=([0-9.]+)$"); }

    ScratchDir dir;
    test::FakeDialogs dialogs;
    TForm1 form;
};

TEST_F(Sliders, AClickInTheGrooveMovesTheThumbToThePointAndTheSamePressDragsOn)
{
    const struct {
        const char* name;
        TrackBar* bar;
        std::function<double()> shown; // the label's number
        double offset; // label number minus slider value
        double tolerance; // the zoom slider has about a tenth per pixel: within a step
        std::vector<double> clicks; // slider values the user clicks at, in turn
        double pressAt, dragTo;
    } rows[] = {
        { "page", form.tbrPage, [this] { return page(); }, 1, 0, { 7, 2, 9, 0 }, 3, 6 },
        { "interval", form.tbrSlide, [this] { return interval(); }, 0, 0, { 30, 5, 60 }, 10, 45 },
        { "zoom", form.tbrBairitu, [this] { return zoom(); }, 0, 0.15, { 5, 2.5, 9.5 }, 8, 3 },
    };
    for (const auto& row : rows) {
        for (double value : row.clicks) {
            SCOPED_TRACE(testing::Message() << row.name << " click at " << value);
            const QPoint at = pointOf(row.bar, value);
            ASSERT_FALSE(thumbNow(row.bar).contains(at)) << "the click is in the groove, off the thumb";
            QTest::mouseClick(row.bar, Qt::LeftButton, Qt::NoModifier, at);
            EXPECT_NEAR(row.shown(), value + row.offset, row.tolerance);
            EXPECT_TRUE(thumbNow(row.bar).contains(at)) << "the thumb stands under the pointer";
        }
        SCOPED_TRACE(
            testing::Message() << row.name << " press at " << row.pressAt << ", drag to " << row.dragTo);
        QTest::mousePress(row.bar, Qt::LeftButton, Qt::NoModifier, pointOf(row.bar, row.pressAt));
        EXPECT_NEAR(row.shown(), row.pressAt + row.offset, row.tolerance);
        QTest::mouseMove(row.bar, pointOf(row.bar, (row.pressAt + row.dragTo) / 2));
        QTest::mouseMove(row.bar, pointOf(row.bar, row.dragTo));
        QTest::mouseRelease(row.bar, Qt::LeftButton, Qt::NoModifier, pointOf(row.bar, row.dragTo));
        EXPECT_NEAR(row.shown(), row.dragTo + row.offset, row.tolerance);
    }
    // The interval slider's label, hint and timer follow it.
    EXPECT_EQ(form.tmrSlide->interval(), int(interval()) * 1000);
    EXPECT_EQ(form.tbrSlide->toolTip(), form.lblSlide->text());
    EXPECT_FALSE(form.tmrSlide->isActive());
    EXPECT_TRUE(dialogs.boxes.isEmpty());
}

TEST_F(Sliders, AMiddlePressOnTheZoomSliderGivesActualSizeWherever)
{
    TrackBar* bar = form.tbrBairitu;
    // Zoomed with the slider, fit switched on: a middle press near either end gives scale 1.
    for (double pressAt : { 9.9, 0.2 }) {
        SCOPED_TRACE(testing::Message() << "middle press at " << pressAt);
        dragThumb(bar, 6);
        ASSERT_NEAR(zoom(), 6, 0.15);
        QTest::mouseClick(form.btnFit, Qt::LeftButton);
        ASSERT_EQ(form.btnFit->text(), "F");
        QTest::mouseClick(bar, Qt::MiddleButton, Qt::NoModifier, pointOf(bar, pressAt));
        EXPECT_EQ(form.lblBairitu->text(), "倍率=1");
        EXPECT_EQ(form.ImageViewer1->bitmapScale(), 1.0f);
        EXPECT_DOUBLE_EQ(bar->value(), 1);
        EXPECT_EQ(form.btnFit->text(), "N");
        EXPECT_FALSE(form.st.fitOn);
    }

    // The slider already at 1 while Ctrl + wheel over the picture zoomed in: a middle press
    // (and a double click of it) still returns the scale to 1.
    turnWheel(form.ImageViewer1->viewport(), 120, Qt::ControlModifier);
    turnWheel(form.ImageViewer1->viewport(), 120, Qt::ControlModifier);
    ASSERT_EQ(form.lblBairitu->text(), "倍率=1.200");
    QTest::mouseDClick(bar, Qt::MiddleButton, Qt::NoModifier, pointOf(bar, 8));
    EXPECT_EQ(form.lblBairitu->text(), "倍率=1");
    EXPECT_DOUBLE_EQ(bar->value(), 1);
    EXPECT_EQ(form.lblGazoban->text(), "1枚目") << "the page stays";
}

TEST_F(Sliders, OneWheelNotchStepsTheZoomAndIntervalSlidersAndTurnsPagesOverThePageSlider)
{
    QTest::mouseClick(form.btnFit, Qt::LeftButton);
    ASSERT_EQ(form.btnFit->text(), "F");
    const struct {
        TrackBar* bar;
        int delta;
        Qt::KeyboardModifiers modifiers;
        QLabel* label;
        const char* text; // what the label reads after the notch
    } rows[] = {
        // Towards the user (a negative delta) up, away from the user down, one step each.
        { form.tbrBairitu, -120, Qt::NoModifier, form.lblBairitu, "倍率=1.100" },
        { form.tbrBairitu, -120, Qt::NoModifier, form.lblBairitu, "倍率=1.200" },
        { form.tbrBairitu, 120, Qt::NoModifier, form.lblBairitu, "倍率=1.100" },
        { form.tbrBairitu, 120, Qt::NoModifier, form.lblBairitu, "倍率=1" },
        { form.tbrBairitu, 120, Qt::NoModifier, form.lblBairitu, "倍率=0.899" },
        { form.tbrSlide, -120, Qt::NoModifier, form.lblSlide, "2秒間隔" },
        { form.tbrSlide, -120, Qt::NoModifier, form.lblSlide, "3秒間隔" },
        { form.tbrSlide, 120, Qt::NoModifier, form.lblSlide, "2秒間隔" },
        { form.tbrSlide, 120, Qt::NoModifier, form.lblSlide, "1秒間隔" },
        { form.tbrSlide, 120, Qt::NoModifier, form.lblSlide, "1秒間隔" }, // the lower end
        // Over the page slider the wheel turns pages as over the picture: a spread forward
        // towards the user, one page with Alt, and nothing more.
        { form.tbrPage, -120, Qt::NoModifier, form.lblGazoban, "3枚目" },
        { form.tbrPage, -120, Qt::AltModifier, form.lblGazoban, "4枚目" },
        { form.tbrPage, 120, Qt::NoModifier, form.lblGazoban, "2枚目" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
            << row.bar->objectName().toStdString() << " " << row.delta << " -> " << row.text);
        turnWheel(row.bar, row.delta, row.modifiers);
        EXPECT_EQ(row.label->text().toStdString(), row.text);
    }
    // The zoom went through the slider's change handler: the scale follows the slider and fit
    // is off; the interval's timer and hint follow its slider.
    EXPECT_EQ(form.ImageViewer1->bitmapScale(), float(form.tbrBairitu->value()));
    EXPECT_EQ(form.btnFit->text(), "N");
    EXPECT_FALSE(form.st.fitOn);
    EXPECT_EQ(form.tmrSlide->interval(), 1000);
    EXPECT_EQ(form.tbrSlide->toolTip(), "1秒間隔");
    EXPECT_DOUBLE_EQ(form.tbrPage->value(), 1);
}

} // namespace
