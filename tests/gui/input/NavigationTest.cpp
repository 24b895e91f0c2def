// SPDX-License-Identifier: MIT
// Page turning on the window: the wrap-around turn, the wheel over the picture and the page
// slider, the page slider itself, the "<" and ">" presses and the picture's popup menu.
#include "InputFixture.h"
#include "display/window/ImageViewer.h"
#include "ui/ImageListBox.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QWheelEvent>

using namespace duofolio;
using namespace duofolio::test;

namespace {

class Navigation : public InputFixture { };

TEST_F(Navigation, TurnsWrapAndSelectOnlyOnARealChange)
{
    makeList(10, 8);
    form->pageMekuru(2, +1);
    EXPECT_EQ(form->ListBox1->itemIndex(), 0); // past the end: the first image, not 9
    form->pageMekuru(2, -1);
    EXPECT_EQ(form->ListBox1->itemIndex(), 9);
    form->pageMekuru(1, +1);
    EXPECT_EQ(form->ListBox1->itemIndex(), 0);

    // Two images in mode R: forward by 2 from 0 wraps to 0 again, and nothing is redisplayed.
    makeList(2, 0);
    QSignalSpy changes(form->ListBox1, &ImageListBox::changed);
    form->pageMekuru(2, +1);
    form->pageMekuru(2, -1);
    EXPECT_EQ(form->ListBox1->itemIndex(), 1); // back by 2 from 0: the last image
    form->pageMekuru(2, -1);
    EXPECT_EQ(form->ListBox1->itemIndex(), 1);
    EXPECT_EQ(changes.count(), 1);

    // An empty list selects nothing either way.
    makeList(0, -1);
    form->pageMekuru(2, +1);
    form->pageMekuru(2, -1);
    EXPECT_EQ(form->ListBox1->itemIndex(), -1);
}

struct WheelCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
};

TEST_F(Navigation, WheelTurnsOrZoomsOneStepPerEvent)
{
    const WheelCase modifierCases[] = {
        { "none", Qt::NoModifier },
        { "Shift", Qt::ShiftModifier },
        { "Alt", Qt::AltModifier },
        { "Ctrl", Qt::ControlModifier },
        { "Ctrl+Alt", Qt::ControlModifier | Qt::AltModifier },
    };
    makeList(10, 4);
    for (int mode : { kModeR, kModeT }) {
        for (const WheelCase& m : modifierCases) {
            for (int delta : { 120, -120, 0, 1, -960 }) {
                for (QWidget* over : { (QWidget*)form->ImageViewer1->viewport(), (QWidget*)form->tbrPage }) {
                    SCOPED_TRACE(testing::Message()
                        << "mode " << mode << ", " << m.name << ", delta " << delta
                        << (over == form->tbrPage ? ", page slider" : ", picture"));
                    form->ListBox1->setItemIndex(4);
                    form->ImageViewer1->setBitmapScale(1);
                    form->st.pageMode = mode;
                    form->st.pageStep = 0; // the plain wheel derives it again from the mode
                    form->lblBairitu->setText("?");
                    const double zoomSlider = form->tbrBairitu->value();

                    QWheelEvent wheel(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(),
                        QPoint(0, delta), Qt::NoButton, m.modifiers, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(over, &wheel);

                    const int d = (delta > 0) - (delta < 0);
                    const bool zoom = m.modifiers & Qt::ControlModifier;
                    const bool single = !zoom && (m.modifiers & Qt::AltModifier);
                    const int step = zoom ? 0 : single ? 1 : (mode == kModeT ? 1 : 2);
                    EXPECT_EQ(form->ListBox1->itemIndex(), 4 - d * step);
                    EXPECT_FLOAT_EQ(form->ImageViewer1->bitmapScale(), zoom ? 1.0f + d * 0.1f : 1.0f);
                    EXPECT_EQ(form->tbrBairitu->value(), zoomSlider); // the wheel leaves the slider
                    if (!zoom && !single)
                        EXPECT_EQ(form->st.pageStep, mode == kModeT ? 1 : 2);
                    EXPECT_NE(form->lblBairitu->text(), "?"); // the zoom label is refreshed every time
                }
            }
        }
    }
}

TEST_F(Navigation, PageSliderSelectsItsRoundedValueUnlessTagged)
{
    makeList(10, 0);
    const std::pair<double, int> cases[]
        = { { 3, 3 }, { 2.5, 2 }, { 3.5, 4 }, { 6.4, 6 }, { 6.6, 7 }, { 9, 9 } };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        form->tbrPage->setValue(value);
        EXPECT_EQ(form->ListBox1->itemIndex(), expected);
    }
    form->tbrPage->setTag(1); // the display is following the selection
    form->tbrPage->setValue(1);
    EXPECT_EQ(form->ListBox1->itemIndex(), 9);
    form->tbrPage->setTag(0);
}

TEST_F(Navigation, BackAndForwardButtonsActOnThePressWhateverTheMode)
{
    struct Case {
        QPushButton* button;
        Qt::MouseButton mouse;
        int expected;
    };
    makeList(10, 4);
    const Case cases[] = {
        { form->btnMae, Qt::LeftButton, 2 },
        { form->btnMae, Qt::RightButton, 3 },
        { form->btnMae, Qt::MiddleButton, 0 },
        { form->btnTugi, Qt::LeftButton, 6 },
        { form->btnTugi, Qt::RightButton, 5 },
        { form->btnTugi, Qt::MiddleButton, 9 },
    };
    for (int mode : { kModeR, kModeT }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                << c.button->text().toStdString() << " button " << int(c.mouse) << " mode " << mode);
            form->st.pageMode = mode;
            form->st.pageStep = mode == kModeT ? 1 : 2;
            form->ListBox1->setItemIndex(4);
            QTest::mousePress(c.button, c.mouse);
            EXPECT_EQ(form->ListBox1->itemIndex(), c.expected);
            QTest::mouseRelease(c.button, c.mouse);
            EXPECT_EQ(form->ListBox1->itemIndex(), c.expected); // the click adds nothing
        }
    }
}

TEST_F(Navigation, DoubleClickOnTheButtonsGivesTwoTurns)
{
    makeList(10, 4);
    // As the window system delivers it: press, release, then the second press as a double click.
    auto doubleClick = [](QWidget* button, Qt::MouseButton mouse) {
        const QPointF at(5, 5);
        for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                 QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease }) {
            const Qt::MouseButtons held
                = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(mouse);
            QMouseEvent event(type, at, button->mapToGlobal(at), mouse, held, Qt::NoModifier);
            QApplication::sendEvent(button, &event);
        }
    };
    doubleClick(form->btnTugi, Qt::LeftButton);
    EXPECT_EQ(form->ListBox1->itemIndex(), 8);
    doubleClick(form->btnMae, Qt::RightButton);
    EXPECT_EQ(form->ListBox1->itemIndex(), 6);
}

TEST_F(Navigation, EveryPictureMenuItemRunsItsOperation)
{
    makeList(10, 4);
    struct Case {
        QAction* item;
        std::function<void(Seen&)> expect;
    };
    const Case cases[] = {
        { form->pmnSaisyo, [](Seen& s) { s.index = 0; } },
        { form->pmn2PageMae, [](Seen& s) { s.index = 2; } },
        { form->pmn1pageMae, [](Seen& s) { s.index = 3; } },
        { form->pmSubTugi1, [](Seen& s) { s.index = 5; } },
        { form->pmSubTugi2, [](Seen& s) { s.index = 6; } },
        { form->pmnSaigo, [](Seen& s) { s.index = 9; } },
        { form->MenuItem1, [](Seen&) {} },
        { form->pmSubFileOpen, [](Seen& s) { s.openDialogs++; } },
        { form->pmSubFolda, [](Seen& s) { s.folderDialogs++; } },
        { form->pmnSave, [](Seen& s) { s.saveDialogs++; } },
        { form->pmnCopy, [](Seen& s) { s.copies++; } },
        { form->pmnGamenkanren, [](Seen& s) { s.shellOpens++; } },
        { form->pmnKabegami, [](Seen& s) { s.wallpapers++; } },
        { form->MenuItem2, [](Seen&) {} },
        { form->pmnRLkirikae, [](Seen& s) { s.rightAction++; } },
        { form->pmnFitOnOff, [](Seen& s) { s.fit++; } },
        { form->pmnHata, [](Seen& s) { s.habaTaka++; } },
        { form->pmnSlideOnOff, [](Seen& s) { s.slide = !s.slide; } },
        { form->MenuItem3, [](Seen&) {} },
        { form->pmListView, [](Seen& s) { s.listView++; } },
        { form->pmThumb, [](Seen& s) { s.thumb++; } },
        { form->pmnAbout, [](Seen& s) { s.about++; } },
        { form->pmnKanren, [](Seen& s) { s.shellOpens++; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->objectName().toStdString() + " " + c.item->text().toStdString());
        form->ListBox1->setItemIndex(4);
        form->Switch1->setChecked(false);
        Seen expected = seen();
        expected.pageMode = 0; // the page mode belongs to the mode switch, checked elsewhere
        c.expect(expected);
        c.item->trigger();
        Seen now = seen();
        now.pageMode = 0;
        EXPECT_EQ(now, expected);
    }
}

TEST_F(Navigation, ListRightPressSelectsTheEntryAndOpensItsMenuBelowThePointer)
{
    makeList(10, 0);
    form->resize(908, 608);
    form->ListBox1->setItemIndex(0);
    form->ListBox1->resize(150, 400);
    form->ListBox1->doItemsLayout();
    QWidget* viewport = form->ListBox1->viewport();
    auto entry = [&](int row) { return form->ListBox1->visualRect(form->ListBox1->model()->index(row, 0)); };
    const QPoint onFifth = entry(4).center();
    ASSERT_EQ(form->ListBox1->indexAtPoint(onFifth), 4);

    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, onFifth);
    EXPECT_EQ(form->ListBox1->itemIndex(), 4);
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    EXPECT_EQ(form->PopupMenu1->actions().value(0)->text(), QStringLiteral("選択ファイルを関連付けで開く"));
    EXPECT_EQ(form->PopupMenu1->pos(), form->mapToGlobal(onFifth) + QPoint(0, 38));
    form->PopupMenu1->hide();
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, onFifth);

    // Below the last entry: nothing is selected and no menu opens.
    const QPoint below(20, entry(9).bottom() + 20);
    ASSERT_EQ(form->ListBox1->indexAtPoint(below), -1);
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, below);
    EXPECT_EQ(form->ListBox1->itemIndex(), 4);
    EXPECT_FALSE(form->PopupMenu1->isVisible());
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, below);

    // The left button is the list's own selection: no menu.
    const QPoint onSecond = entry(1).center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, onSecond);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, onSecond);
    EXPECT_FALSE(form->PopupMenu1->isVisible());
}

TEST_F(Navigation, ListPanelHidesAndComesBackWithItsEntries)
{
    makeList(10, 6);
    form->acListView->trigger();
    EXPECT_FALSE(form->st.listOn);
    EXPECT_TRUE(form->pnlLBX->isHidden());
    EXPECT_FALSE(form->Splitter1->isHidden());
    form->acListView->trigger();
    EXPECT_TRUE(form->st.listOn);
    EXPECT_FALSE(form->pnlLBX->isHidden());
    EXPECT_EQ(form->ListBox1->count(), 10);
    EXPECT_EQ(form->ListBox1->itemIndex(), 6);
}

TEST_F(Navigation, AboutOpensWithoutBlockingTheWindow)
{
    form->acAbout->trigger();
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    about->hide();
    Form3 = nullptr; // not created: nothing happens
    form->acAbout->trigger();
    EXPECT_FALSE(about->isVisible());
}

} // namespace
