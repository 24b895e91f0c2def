// SPDX-License-Identifier: MIT
// Page turning and the mouse bindings on the window: the wrap-around turn, the wheel over the
// picture and the page slider, the page slider itself, the tool bar's presses and clicks, presses
// on the picture and the list, and the items of both popup menus, each driven through real
// input on the real controls and checked by what the user sees.
#include "InputFixture.h"
#include "display/StatusText.h"
#include "display/window/ImageViewer.h"
#include "support/ModalWindow.h"
#include "support/ZipTestSupport.h"
#include "ui/ImageListBox.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <functional>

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
                    restore(4, mode == kModeT ? "T" : "R");
                    form->ImageViewer1->setBitmapScale(1);
                    form->st.pageStep = 0; // the plain wheel derives it again from the mode
                    form->lblBairitu->setText("?");
                    const double zoomSlider = form->tbrBairitu->value();

                    turnWheel(over, delta, m.modifiers);

                    const int d = (delta > 0) - (delta < 0);
                    const bool zoom = m.modifiers & Qt::ControlModifier;
                    const bool single = !zoom && (m.modifiers & Qt::AltModifier);
                    const int step = zoom ? 0 : single ? 1 : (mode == kModeT ? 1 : 2);
                    EXPECT_EQ(
                        form->lblGazoban->text().toStdString(), pageNumberText(4 - d * step).toStdString());
                    EXPECT_FLOAT_EQ(form->ImageViewer1->bitmapScale(), zoom ? 1.0f + d * 0.1f : 1.0f);
                    // The zoom label is refreshed every time, even by a turn of no steps.
                    EXPECT_EQ(form->lblBairitu->text().toStdString(),
                        zoomLabelText(zoom ? 1.0f + d * 0.1f : 1.0f).toStdString());
                    EXPECT_EQ(form->tbrBairitu->value(), zoomSlider); // the wheel leaves the slider
                    if (!zoom && !single)
                        EXPECT_EQ(form->st.pageStep, mode == kModeT ? 1 : 2);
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

// The tool bar's buttons, pressed and released at their middle with each mouse button. "<",
// ">" and "O" act on the press; the others on the click, and only with the left button.
TEST_F(Navigation, EveryToolbarButtonActsAsItsHintSays)
{
    struct Case {
        QPushButton* button;
        Qt::MouseButton mouse;
        const char* onPress;
        const char* onRelease;
    };
    const Case cases[] = {
        { form->btnOpen, Qt::LeftButton, "open", "" },
        { form->btnOpen, Qt::RightButton, "folder", "" },
        { form->btnOpen, Qt::MiddleButton, "", "" },
        { form->btnMae, Qt::LeftButton, "back2", "" }, // two images even in mode T
        { form->btnMae, Qt::RightButton, "back1", "" },
        { form->btnMae, Qt::MiddleButton, "first", "" },
        { form->btnTugi, Qt::LeftButton, "fwd2", "" },
        { form->btnTugi, Qt::RightButton, "fwd1", "" },
        { form->btnTugi, Qt::MiddleButton, "last", "" },
        { form->btnSave, Qt::LeftButton, "", "save" },
        { form->btnSave, Qt::RightButton, "", "" },
        { form->btnCopy, Qt::LeftButton, "", "copy" },
        { form->btnKanren, Qt::LeftButton, "", "kanren" },
        { form->btnKabegami, Qt::LeftButton, "", "wallpaper" },
        { form->btnRight, Qt::LeftButton, "", "mode" },
        { form->btnFit, Qt::LeftButton, "", "fit" },
        { form->btnFit, Qt::MiddleButton, "", "" },
        { form->btnHaTa, Qt::LeftButton, "", "habaTaka" },
        { form->btnListView, Qt::LeftButton, "", "listView" },
        { form->btnThumb, Qt::LeftButton, "", "thumb" },
        { form->btnAbout, Qt::LeftButton, "", "about" },
    };
    makeList(10, 4);
    for (const char* mode : { "R", "T" }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                << "mode " << mode << ", " << c.button->text().toStdString() << " button " << int(c.mouse));
            restore(4, mode);

            const Seen before = seen();
            mousePress(c.button, c.mouse);
            const Seen pressed = expectAfter(before, c.onPress, 10);
            EXPECT_EQ(seen(), pressed) << "after the press";
            mouseRelease(c.button, c.mouse);
            EXPECT_EQ(seen(), expectAfter(pressed, c.onRelease, 10)) << "after the release";
            EXPECT_FALSE(c.button->isDown());
        }
    }
}

TEST_F(Navigation, DoubleClickOnTheButtonsGivesTwoTurns)
{
    makeList(10, 4);
    // As the window system delivers it: press, release, then the second press as a double click.
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, inWindow(form->btnTugi));
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "9枚目");
    QTest::mouseDClick(form->windowHandle(), Qt::RightButton, {}, inWindow(form->btnMae));
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "7枚目");
}

// A press whose action brings up a box (here the error of a page that cannot be read): the
// user lets go of the button while the box is up, so the release goes to the box.
TEST_F(Navigation, APressThatBringsUpABoxLeavesTheButtonUp)
{
    makeList(10, 4);
    writeBytes(form->ListBox1->item(6), "not a picture");
    const QPoint onForward = inWindow(form->btnTugi);
    dialogs.whileOpen = [&] {
        runModalWindow(
            form.get(), [&] { QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, onForward); });
    };
    QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, onForward);
    EXPECT_EQ(dialogs.boxes.size(), 1);
    EXPECT_FALSE(form->btnTugi->isDown()) << "the button stays drawn pressed";
    // The next click on ">" turns on from the page that failed.
    dialogs.whileOpen = nullptr;
    mouseClick(form->btnTugi, Qt::LeftButton);
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "9枚目");
}

// Each item of the picture's popup menu, chosen with the mouse in the menu that a right press
// on the picture opens.
TEST_F(Navigation, EveryPictureMenuItemRunsItsOperation)
{
    makeList(10, 4);
    const std::pair<QAction*, const char*> cases[] = {
        { form->pmnSaisyo, "first" },
        { form->pmn2PageMae, "back2" },
        { form->pmn1pageMae, "back1" },
        { form->pmSubTugi1, "fwd1" },
        { form->pmSubTugi2, "fwd2" },
        { form->pmnSaigo, "last" },
        { form->MenuItem1, "" },
        { form->pmSubFileOpen, "open" },
        { form->pmSubFolda, "folder" },
        { form->pmnSave, "save" },
        { form->pmnCopy, "copy" },
        { form->pmnGamenkanren, "kanren" },
        { form->pmnKabegami, "wallpaper" },
        { form->MenuItem2, "" },
        { form->pmnRLkirikae, "mode" },
        { form->pmnFitOnOff, "fit" },
        { form->pmnHata, "habaTaka" },
        { form->pmnSlideOnOff, "slide" },
        { form->MenuItem3, "" },
        { form->pmListView, "listView" },
        { form->pmThumb, "thumb" },
        { form->pmnAbout, "about" },
    };
    for (const auto& [item, ops] : cases) {
        SCOPED_TRACE(item->objectName().toStdString() + " " + item->text().toStdString());
        restore(4);
        const Seen before = seen();
        QMenu* menu = openPictureMenu();
        ASSERT_NE(menu, nullptr) << "no menu on a right press on the picture";
        choose(menu, item);
        EXPECT_EQ(seen(), expectAfter(before, ops, 10));
        for (QMenu* open : { form->PopupMenu2, form->pmMae->menu(), form->pmTugi->menu(),
                 form->pmnOpenFile->menu(), form->pmGazou->menu() })
            open->hide(); // a divider leaves the menu open
    }
}

// Presses on the picture: the left button drags it, the right button opens the menu, the
// middle button does nothing.
TEST_F(Navigation, LeftDragOnThePicturePansIt)
{
    makeList(10, 4); // a spread of 800 x 600, at scale 3 larger than the view
    QWidget* picture = form->ImageViewer1->viewport();
    QScrollBar* h = form->ImageViewer1->horizontalScrollBar();
    QScrollBar* v = form->ImageViewer1->verticalScrollBar();
    h->setValue(h->maximum() / 2); // room to move every way
    v->setValue(v->maximum() / 2);
    const int h0 = h->value(), v0 = v->value();
    ASSERT_GT(h0, 20);
    ASSERT_GT(v0, 20);
    const QPoint at(50, 50);

    mousePress(picture, Qt::LeftButton, at);
    QTest::mouseMove(form->windowHandle(), inWindow(picture, at + QPoint(10, -5))); // right 10, up 5
    EXPECT_EQ(h->value(), h0 - 10);
    EXPECT_EQ(v->value(), v0 + 5);
    QTest::mouseMove(form->windowHandle(), inWindow(picture, at + QPoint(20, -5)));
    EXPECT_EQ(h->value(), h0 - 20);
    mouseRelease(picture, Qt::LeftButton, at + QPoint(20, -5));
    QTest::mouseMove(form->windowHandle(), inWindow(picture, at + QPoint(150, 150)));
    EXPECT_EQ(h->value(), h0 - 20) << "the picture follows the pointer after the release";
    EXPECT_EQ(v->value(), v0 + 5);

    for (Qt::MouseButton other : { Qt::MiddleButton, Qt::RightButton }) {
        SCOPED_TRACE(int(other));
        const Seen before = seen();
        mousePress(picture, other, at);
        QTest::mouseMove(form->windowHandle(), inWindow(picture, at + QPoint(30, 30)));
        mouseRelease(picture, other, at + QPoint(30, 30));
        EXPECT_EQ(h->value(), h0 - 20) << "only the left button drags";
        EXPECT_EQ(seen(), before);
        EXPECT_EQ(form->PopupMenu2->isVisible(), other == Qt::RightButton);
        form->PopupMenu2->hide();
    }
}

TEST_F(Navigation, ListRightPressSelectsTheEntryAndOpensItsMenuBelowThePointer)
{
    makeList(10, 0);
    QWidget* viewport = form->ListBox1->viewport();
    auto entry = [&](int row) { return form->ListBox1->visualRect(form->ListBox1->model()->index(row, 0)); };
    const QPoint onFifth = onEntry(4);
    ASSERT_EQ(form->ListBox1->indexAtPoint(onFifth), 4);

    mousePress(viewport, Qt::RightButton, onFifth);
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "5枚目");
    ASSERT_TRUE(form->PopupMenu1->isVisible());
    EXPECT_EQ(form->PopupMenu1->actions().value(0)->text(), QStringLiteral("選択ファイルを関連付けで開く"));
    // The point in the list is taken as a point of the window, and the menu opens two entries
    // lower.
    EXPECT_EQ(form->PopupMenu1->pos(), form->mapToGlobal(onFifth) + QPoint(0, 38));
    mouseRelease(viewport, Qt::RightButton, onFifth);
    ASSERT_TRUE(form->PopupMenu1->isVisible());
    const Seen before = seen();
    choose(form->PopupMenu1, form->pmnKanren); // the selected image opens with its program
    EXPECT_EQ(seen(), expectAfter(before, "kanren", 10));
    EXPECT_FALSE(form->PopupMenu1->isVisible());

    // Below the last entry: nothing is selected and no menu opens.
    const QPoint below(20, entry(9).bottom() + 20);
    ASSERT_EQ(form->ListBox1->indexAtPoint(below), -1);
    mousePress(viewport, Qt::RightButton, below);
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "5枚目");
    EXPECT_FALSE(form->PopupMenu1->isVisible());
    mouseRelease(viewport, Qt::RightButton, below);

    // The left button is the list's own selection: no menu.
    mouseClick(viewport, Qt::LeftButton, onEntry(1));
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "2枚目");
    EXPECT_FALSE(form->PopupMenu1->isVisible());
}

TEST_F(Navigation, ListMenuSwitchesArchiveListsToNaturalOrderAndBack)
{
    // An archive whose pages were stored as a name-sorting tool leaves them: 1, 10, 11, 12, 2 ...
    QStringList archiveOrder, natural;
    for (int page = 1; page <= 12; ++page) {
        const QString name = QStringLiteral("%1.png").arg(page);
        natural << name;
        writeImage(dir.file("pages/" + name), 200, 300, QColor::fromHsv(page * 25, 255, 255));
    }
    archiveOrder = natural;
    std::sort(archiveOrder.begin(), archiveOrder.end());
    writeZipOfFiles(dir.file("book.zip"), dir.file("pages"), archiveOrder);
    form->st.FZFilMei = dir.file("book.zip");
    form->newFZacFileOpen();
    ASSERT_EQ(form->ListBox1->items(), archiveOrder) << "archive lists keep archive order by default";
    EXPECT_FALSE(form->archiveNaturalOrderItem->isChecked());

    // The user is on page "2.png" (the fifth in archive order) and switches the order.
    mousePress(form->ListBox1->viewport(), Qt::RightButton, onEntry(4));
    mouseRelease(form->ListBox1->viewport(), Qt::RightButton, onEntry(4));
    ASSERT_EQ(form->edFilmei->text(), QStringLiteral("2.png"));
    ASSERT_TRUE(form->PopupMenu1->isVisible());
    choose(form->PopupMenu1, form->archiveNaturalOrderItem);
    EXPECT_EQ(form->ListBox1->items(), natural);
    EXPECT_TRUE(form->archiveNaturalOrderItem->isChecked());
    EXPECT_TRUE(form->st.archiveNaturalOrder);
    // The same page stays shown, now as the second.
    EXPECT_EQ(form->edFilmei->text(), QStringLiteral("2.png"));
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "2枚目");

    // Reopening keeps the choice; a second choice brings the archive order back.
    form->newFZacFileOpen();
    EXPECT_EQ(form->ListBox1->items(), natural);
    mousePress(form->ListBox1->viewport(), Qt::RightButton, onEntry(9));
    mouseRelease(form->ListBox1->viewport(), Qt::RightButton, onEntry(9));
    ASSERT_EQ(form->edFilmei->text(), QStringLiteral("10.png"));
    choose(form->PopupMenu1, form->archiveNaturalOrderItem);
    EXPECT_EQ(form->ListBox1->items(), archiveOrder);
    EXPECT_FALSE(form->archiveNaturalOrderItem->isChecked());
    EXPECT_EQ(form->edFilmei->text(), QStringLiteral("10.png"));
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "2枚目");

    // Folder lists are always in natural order: the item is greyed there and does nothing.
    makeList(3, 1);
    const QStringList folder = form->ListBox1->items();
    mousePress(form->ListBox1->viewport(), Qt::RightButton, onEntry(1));
    mouseRelease(form->ListBox1->viewport(), Qt::RightButton, onEntry(1));
    EXPECT_FALSE(form->archiveNaturalOrderItem->isEnabled());
    choose(form->PopupMenu1, form->archiveNaturalOrderItem);
    form->PopupMenu1->hide();
    EXPECT_FALSE(form->st.archiveNaturalOrder);
    EXPECT_EQ(form->ListBox1->items(), folder);
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "2枚目");
}

TEST_F(Navigation, ThePictureMenuSwitchesTheArchiveOrderWithoutTurningThePage)
{
    // Archive order 1, 10, 11, 12, 2, ...; the user reads "11.png", the third.
    QStringList archiveOrder, natural;
    for (int page = 1; page <= 12; ++page) {
        natural << QStringLiteral("%1.png").arg(page);
        writeImage(dir.file("pages/" + natural.last()), 200, 300, QColor::fromHsv(page * 25, 255, 255));
    }
    archiveOrder = natural;
    std::sort(archiveOrder.begin(), archiveOrder.end());
    writeZipOfFiles(dir.file("book.zip"), dir.file("pages"), archiveOrder);
    form->st.FZFilMei = dir.file("book.zip");
    form->newFZacFileOpen();
    mouseClick(form->ListBox1->viewport(), Qt::LeftButton, onEntry(2));
    ASSERT_EQ(form->edFilmei->text(), QStringLiteral("11.png"));

    QMenu* menu = openPictureMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(form->archiveNaturalOrderItem->isEnabled());
    choose(menu, form->archiveNaturalOrderItem);
    EXPECT_EQ(form->ListBox1->items(), natural);
    EXPECT_TRUE(form->archiveNaturalOrderItem->isChecked());
    // The same page stays shown and selected, where natural order puts it.
    EXPECT_EQ(form->edFilmei->text(), QStringLiteral("11.png"));
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "11枚目");
    EXPECT_EQ(form->ListBox1->itemIndex(), 10);

    // Where it cannot act it is offered greyed, and choosing it changes nothing.
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        { "a folder list", [&] { makeList(3, 1); } },
        { "an empty list", [&] { form->ListBox1->clear(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const QStringList items = form->ListBox1->items();
        menu = openPictureMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(form->archiveNaturalOrderItem->isEnabled());
        choose(menu, form->archiveNaturalOrderItem);
        menu->hide();
        EXPECT_TRUE(form->st.archiveNaturalOrder);
        EXPECT_EQ(form->ListBox1->items(), items);
    }
}

TEST_F(Navigation, ListPanelHidesAndComesBackWithItsEntries)
{
    makeList(10, 6);
    const int pictureWidth = form->ImageViewer1->width();
    mouseClick(form->btnListView, Qt::LeftButton);
    EXPECT_FALSE(form->pnlLBX->isVisible());
    EXPECT_TRUE(form->Splitter1->isVisible());
    EXPECT_GT(form->ImageViewer1->width(), pictureWidth + 100) << "the picture takes the freed width";
    mouseClick(form->btnListView, Qt::LeftButton);
    EXPECT_TRUE(form->pnlLBX->isVisible());
    EXPECT_EQ(form->ImageViewer1->width(), pictureWidth);
    EXPECT_EQ(form->ListBox1->count(), 10);
    EXPECT_EQ(form->ListBox1->currentIndex().row(), 6); // the entry shown selected
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "7枚目");
}

TEST_F(Navigation, AboutOpensWithoutBlockingTheWindow)
{
    makeList(10, 4);
    mouseClick(form->btnAbout, Qt::LeftButton);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The main window still takes the mouse.
    mouseClick(form->btnTugi, Qt::LeftButton);
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "7枚目");
    about->hide();
    Form3 = nullptr; // not created: nothing happens
    mouseClick(form->btnAbout, Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
}

} // namespace
