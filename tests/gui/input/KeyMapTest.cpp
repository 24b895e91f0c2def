// SPDX-License-Identifier: MIT
// The key map: keys typed on the window reach the control the user focused with a click (or
// none), and every bound key runs its operation exactly once, as the user sees it; the focused
// control keeps the keys it uses itself.
#include "InputFixture.h"
#include "display/StatusText.h"
#include "display/window/ImageViewer.h"
#include "ui/ImageListBox.h"
#include "ui/TrackBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace duofolio;
using namespace duofolio::test;

namespace {

enum class Focus { None, List, EmptyList, FileName, ThumbButton };

const char* focusName(Focus focus)
{
    switch (focus) {
    case Focus::None:
        return "no focus";
    case Focus::List:
        return "list with entries";
    case Focus::EmptyList:
        return "empty list";
    case Focus::FileName:
        return "file-name box";
    case Focus::ThumbButton:
        return "after a click on btnThumb";
    }
    return "";
}

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kAlt = Qt::AltModifier;
const QString kCtrlO = QString(QChar(0x0f)); // what Ctrl+O types
const QString kCtrlM = QString(QChar(0x0d));

// One key press and what it must do, as space-separated operations, with no focus (and on an
// empty list), in a list with entries, in the file-name box and on a focused push button. "="
// means the same as with no focus; "-" means nothing at all.
struct KeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    QString text;
    const char* window;
    const char* list;
    const char* fileName;
    const char* button;
};

const KeyCase kCases[] = {
    { "Home", Qt::Key_Home, kNone, "", "home", "=", "-", "=" },
    { "Shift+Home", Qt::Key_Home, kShift, "", "home", "=", "-", "=" },
    { "Space", Qt::Key_Space, kNone, " ", "slide", "=", "=", "thumb" },
    { "Ctrl+Space", Qt::Key_Space, kCtrl, " ", "slide", "=", "=", "=" },
    { "Shift+Space", Qt::Key_Space, kShift, " ", "slide", "=", "=", "=" },
    { "Enter", Qt::Key_Return, kNone, "\r", "-", "=", "=", "thumb" },
    { "o", Qt::Key_O, kNone, "o", "open", "=", "=", "=" },
    { "Shift+O", Qt::Key_O, kShift, "O", "open", "=", "=", "=" },
    { "Caps O", Qt::Key_O, kNone, "O", "open", "=", "=", "=" },
    { "Ctrl+O", Qt::Key_O, kCtrl, kCtrlO, "-", "=", "=", "=" },
    { "Left", Qt::Key_Left, kNone, "", "back", "=", "-", "=" },
    { "Right", Qt::Key_Right, kNone, "", "fwd", "=", "-", "=" },
    { "Ctrl+Right", Qt::Key_Right, kCtrl, "", "fwd", "=", "-", "=" },
    { "Alt+Right", Qt::Key_Right, kAlt, "", "fwd", "=", "=", "=" },
    { "[", Qt::Key_BracketLeft, kNone, "[", "in", "=", "=", "=" },
    { "]", Qt::Key_BracketRight, kNone, "]", "out", "=", "=", "=" },
    { "p", Qt::Key_P, kNone, "p", "kanren", "=", "=", "=" },
    { "c", Qt::Key_C, kNone, "c", "copy", "=", "=", "=" },
    { "K", Qt::Key_K, kShift, "K", "wallpaper", "=", "=", "=" },
    { "s", Qt::Key_S, kNone, "s", "save", "=", "=", "=" },
    { "f", Qt::Key_F, kNone, "f", "bestfit fit", "=", "=", "=" },
    { "a", Qt::Key_A, kNone, "a", "about", "=", "=", "=" },
    { "r", Qt::Key_R, kNone, "r", "mode", "=", "=", "=" },
    { "L", Qt::Key_L, kShift, "L", "mode", "=", "=", "=" },
    { "t", Qt::Key_T, kNone, "t", "mode", "=", "=", "=" },
    { "Alt+r", Qt::Key_R, kAlt, "r", "-", "=", "=", "=" },
    { "n", Qt::Key_N, kNone, "n", "fit", "=", "=", "=" },
    { "w", Qt::Key_W, kNone, "w", "habaTaka", "=", "=", "=" },
    { "H", Qt::Key_H, kShift, "H", "habaTaka", "=", "=", "=" },
    { "v", Qt::Key_V, kNone, "v", "listView", "=", "=", "=" },
    { "m", Qt::Key_M, kNone, "m", "thumb", "=", "=", "=" },
    { "Ctrl+M", Qt::Key_M, kCtrl, kCtrlM, "-", "=", "=", "=" },
    { "Page Up", Qt::Key_PageUp, kNone, "", "first", "=", "=", "=" },
    { "Page Down", Qt::Key_PageDown, kNone, "", "last", "=", "=", "=" },
    { "Up", Qt::Key_Up, kNone, "", "-", "up", "=", "=" },
    { "Down", Qt::Key_Down, kNone, "", "-", "down", "=", "=" },
    { "End", Qt::Key_End, kNone, "", "-", "end", "-", "=" },
    { "x", Qt::Key_X, kNone, "x", "-", "=", "=", "=" },
    { "F5", Qt::Key_F5, kNone, "", "-", "=", "=", "=" },
};

class KeyMap : public InputFixture, public ::testing::WithParamInterface<Focus> {
protected:
    const char* opsFor(const KeyCase& c) const
    {
        const char* ops = c.window;
        if (GetParam() == Focus::List)
            ops = c.list;
        else if (GetParam() == Focus::FileName)
            ops = c.fileName;
        else if (GetParam() == Focus::ThumbButton)
            ops = c.button;
        return QByteArray(ops) == "=" ? c.window : ops;
    }
    // The start of every case: page 5 of ten, mode R, zoom slider 3 with fit off, and the
    // focus where the user puts it with a click.
    void reset()
    {
        restore(4);
        form->tbrBairitu->setValue(3);
        form->tbrBairituChange();
        switch (GetParam()) {
        case Focus::None:
            form->setFocus(); // as at start: the window keeps the keys itself
            break;
        case Focus::List: // a click on the selected entry
            mouseClick(form->ListBox1->viewport(), Qt::LeftButton, onEntry(4));
            break;
        case Focus::EmptyList:
            mouseClick(form->ListBox1->viewport(), Qt::LeftButton, QPoint(20, 20));
            break;
        case Focus::FileName:
            mouseClick(form->edFilmei, Qt::LeftButton);
            break;
        case Focus::ThumbButton:
            mouseClick(form->btnThumb, Qt::LeftButton); // shows the strip, and takes the focus
            break;
        }
    }
    QWidget* focusedControl() const
    {
        switch (GetParam()) {
        case Focus::None:
            return form.get();
        case Focus::List:
        case Focus::EmptyList:
            return form->ListBox1;
        case Focus::FileName:
            return form->edFilmei;
        case Focus::ThumbButton:
            return form->btnThumb;
        }
        return nullptr;
    }
};

TEST_P(KeyMap, EachBoundKeyActsExactlyOnce)
{
    makeList(10, 4);
    const int pages = GetParam() == Focus::EmptyList ? 0 : 10;
    if (pages == 0)
        makeList(0, -1); // a folder without pictures opened: the last picture stays shown
    for (const KeyCase& c : kCases) {
        const QString ops = QString::fromLatin1(opsFor(c));
        SCOPED_TRACE(
            testing::Message() << focusName(GetParam()) << ": " << c.name << " -> " << ops.toStdString());
        reset();
        ASSERT_EQ(QApplication::focusWidget(), focusedControl());
        const Seen before = seen();
        typeKey(c.qtKey, c.modifiers, c.text);
        Seen expected = expectAfter(before, ops == "-" ? QString() : ops, pages);
        Seen now = seen();
        EXPECT_NEAR(now.zoomSlider, expected.zoomSlider, 1e-9);
        now.zoomSlider = expected.zoomSlider;
        if (ops.contains("bestfit")) {
            // The picture is fitted into the view, and the label shows the scale that gives.
            const float fitted = form->ImageViewer1->bitmapScale();
            EXPECT_LT(fitted, 1.0f);
            EXPECT_EQ(now.zoom.toStdString(), zoomLabelText(fitted).toStdString());
            expected.zoom = now.zoom;
        }
        EXPECT_EQ(now, expected);
    }
}

std::string caseName(const ::testing::TestParamInfo<Focus>& info)
{
    static const char* const names[] = { "None", "List", "EmptyList", "FileName", "ThumbButton" };
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Focus, KeyMap,
    ::testing::Values(Focus::None, Focus::List, Focus::EmptyList, Focus::FileName, Focus::ThumbButton),
    caseName);

class KeyMapEdges : public InputFixture { };

TEST_F(KeyMapEdges, BracketsStopAtTheZoomLimits)
{
    makeList(10, 4);
    form->tbrBairitu->setValue(10);
    typeKey(Qt::Key_BracketLeft, kNone, "[");
    EXPECT_DOUBLE_EQ(form->tbrBairitu->value(), 10);
    EXPECT_EQ(form->lblBairitu->text().toStdString(), "倍率=10");
    form->tbrBairitu->setValue(0.01);
    typeKey(Qt::Key_BracketRight, kNone, "]");
    EXPECT_DOUBLE_EQ(form->tbrBairitu->value(), 0.01);
    EXPECT_EQ(form->lblBairitu->text().toStdString(), zoomLabelText(0.01f).toStdString());
}

TEST_F(KeyMapEdges, ArrowsUseThePageStepOfTheMode)
{
    makeList(10, 4);
    typeKey(Qt::Key_R, kNone, "r");
    typeKey(Qt::Key_R, kNone, "r"); // R, L, then T: one image at a time
    ASSERT_EQ(form->btnRight->text().toStdString(), "T");
    typeKey(Qt::Key_Right, kNone, "");
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "6枚目");
    mouseClick(form->ListBox1->viewport(), Qt::LeftButton, onEntry(5));
    ASSERT_EQ(QApplication::focusWidget(), form->ListBox1);
    typeKey(Qt::Key_Left, kNone, "");
    typeKey(Qt::Key_Left, kNone, "");
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "4枚目");

    // On an empty list Page Down asks for index -1 and Page Up for 0: nothing is shown.
    makeList(0, -1);
    const QImage shown = form->ImageViewer1->bitmap();
    typeKey(Qt::Key_PageDown, kNone, "");
    typeKey(Qt::Key_PageUp, kNone, "");
    EXPECT_EQ(form->lblGazoban->text().toStdString(), "4枚目");
    EXPECT_TRUE(form->ImageViewer1->bitmap() == shown);
    EXPECT_EQ(form->ListBox1->itemIndex(), -1);
}

TEST_F(KeyMapEdges, NoControlHasTheFocusWhenTheWindowFirstComesUp)
{
    EXPECT_EQ(QApplication::focusWidget(), form.get());
    // Space therefore switches the slideshow instead of clicking a toolbar button.
    typeKey(Qt::Key_Space, kNone, " ");
    EXPECT_TRUE(form->Switch1->isChecked());
    form->Switch1->setChecked(false);

    // Hiding the focused list with V leaves no control focused either.
    makeList(10, 4);
    mouseClick(form->ListBox1->viewport(), Qt::LeftButton, onEntry(4));
    ASSERT_EQ(QApplication::focusWidget(), form->ListBox1);
    typeKey(Qt::Key_V, kNone, "v");
    EXPECT_TRUE(form->pnlLBX->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), form.get());
}

TEST_F(KeyMapEdges, OnlyTheListTheFileNameBoxAndThreeButtonsTakeTheFocus)
{
    // The thumbnails and every other control exist as at run time.
    QSet<QWidget*> focusable;
    for (QWidget* widget : form->findChildren<QWidget*>())
        if (widget->focusPolicy() != Qt::NoFocus && !widget->focusProxy() && widget->isVisibleTo(form.get()))
            focusable.insert(widget);
    const QSet<QWidget*> expected
        = { form->ListBox1, form->edFilmei, form->btnKanren, form->btnThumb, form->btnListView };
    for (QWidget* widget : focusable)
        EXPECT_TRUE(expected.contains(widget)) << widget->metaObject()->className() << " "
                                               << widget->objectName().toStdString() << " takes the focus";
    EXPECT_EQ(focusable.size(), expected.size());
}

} // namespace
