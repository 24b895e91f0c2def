// SPDX-License-Identifier: MIT
// The key map: every bound key runs its operation exactly once, whichever of the focusable
// controls (or none) receives it, and the focused control keeps the keys it uses itself.
#include "InputFixture.h"
#include "display/window/ImageViewer.h"
#include "ui/ImageListBox.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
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
    QWidget* target() const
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
    // The start of every case: selection 4 of ten, mode R, zoom slider 3, show off, list shown.
    void reset()
    {
        form->st.pageMode = kModeR;
        form->st.pageStep = 2;
        if (form->ListBox1->count() > 0)
            form->ListBox1->setItemIndex(4);
        form->tbrBairitu->setValue(3);
        form->ImageViewer1->setBitmapScale(1);
        form->st.fitOn = false;
        form->Switch1->setChecked(false);
        form->st.listOn = true;
        form->pnlLBX->show();
        about->hide();
        if (GetParam() == Focus::ThumbButton)
            QTest::mouseClick(form->btnThumb, Qt::LeftButton); // the click gives it the focus
    }
};

Seen apply(Seen s, const QString& ops, bool listHasEntries)
{
    for (const QString& op : ops.split(' ', Qt::SkipEmptyParts)) {
        if (op == "home")
            s.zoom = 1;
        else if (op == "slide")
            s.slide = !s.slide;
        else if (op == "open")
            ++s.openDialogs;
        else if (op == "in")
            s.zoom += 0.1;
        else if (op == "out")
            s.zoom -= 0.1;
        else if (op == "kanren")
            ++s.shellOpens;
        else if (op == "copy")
            ++s.copies;
        else if (op == "wallpaper")
            ++s.wallpapers;
        else if (op == "save")
            ++s.saveDialogs;
        else if (op == "about")
            ++s.about;
        else if (op == "mode")
            s.pageMode = s.pageMode % 3 + 1;
        else if (op == "fit")
            ++s.fit;
        else if (op == "habaTaka")
            ++s.habaTaka;
        else if (op == "listView")
            ++s.listView;
        else if (op == "thumb")
            ++s.thumb;
        else if (listHasEntries) {
            const std::map<QString, int> moves = { { "back", 2 }, { "fwd", 6 }, { "first", 0 }, { "last", 9 },
                { "up", 3 }, { "down", 5 }, { "end", 9 } };
            if (moves.count(op))
                s.index = moves.at(op);
        }
    }
    return s;
}

TEST_P(KeyMap, EachBoundKeyActsExactlyOnce)
{
    makeList(GetParam() == Focus::EmptyList ? 0 : 10, 4);
    for (const KeyCase& c : kCases) {
        const QString ops = QString::fromLatin1(opsFor(c));
        SCOPED_TRACE(
            testing::Message() << focusName(GetParam()) << ": " << c.name << " -> " << ops.toStdString());
        reset();
        if (ops.contains("bestfit"))
            form->ImageViewer1->setBitmap(bigPicture()); // replaces the selection's small spread
        const Seen before = seen();
        press(target(), c.qtKey, c.modifiers, c.text);
        Seen expected = apply(before, ops == "-" ? QString() : ops, form->ListBox1->count() > 0);
        Seen now = seen();
        EXPECT_NEAR(now.zoom, expected.zoom, 1e-9);
        now.zoom = expected.zoom;
        EXPECT_EQ(now, expected);
        if (ops.contains("bestfit"))
            EXPECT_LT(form->ImageViewer1->bitmapScale(), 1.0f); // the picture was best-fitted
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
    form->tbrBairitu->setValue(10);
    press(form.get(), Qt::Key_BracketLeft, kNone, "[");
    EXPECT_DOUBLE_EQ(form->tbrBairitu->value(), 10);
    form->tbrBairitu->setValue(0.01);
    press(form.get(), Qt::Key_BracketRight, kNone, "]");
    EXPECT_DOUBLE_EQ(form->tbrBairitu->value(), 0.01);
}

TEST_F(KeyMapEdges, ArrowsUseThePageStepOfTheMode)
{
    makeList(10, 4);
    form->st.pageMode = kModeT;
    form->st.pageStep = 1;
    press(form.get(), Qt::Key_Right, kNone, "");
    EXPECT_EQ(form->ListBox1->itemIndex(), 5);
    press(form->ListBox1, Qt::Key_Left, kNone, "");
    press(form->ListBox1, Qt::Key_Left, kNone, "");
    EXPECT_EQ(form->ListBox1->itemIndex(), 3);
    // Page Down on an empty list asks for index -1 and selects nothing.
    makeList(0, -1);
    press(form.get(), Qt::Key_PageDown, kNone, "");
    press(form->ListBox1, Qt::Key_PageUp, kNone, "");
    EXPECT_EQ(form->ListBox1->itemIndex(), -1);
}

TEST_F(KeyMapEdges, NoControlHasTheFocusWhenTheWindowFirstComesUp)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), form.get());
    // Space therefore switches the slideshow instead of clicking a toolbar button.
    const Seen before = seen();
    QTest::keyClick(form->windowHandle(), Qt::Key_Space);
    Seen expected = before;
    expected.slide = !before.slide;
    EXPECT_EQ(seen(), expected);
    form->Switch1->setChecked(false);

    // Hiding the focused list with V leaves no control focused either.
    makeList(10, 4);
    form->ListBox1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form->ListBox1);
    QTest::keyClick(form->windowHandle(), Qt::Key_V, Qt::NoModifier);
    EXPECT_TRUE(form->pnlLBX->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), form.get());
    form->hide();
}

TEST_F(KeyMapEdges, OnlyTheListTheFileNameBoxAndThreeButtonsTakeTheFocus)
{
    form->show(); // thumbnails and every other control exist as at run time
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
    form->hide();
}

} // namespace
