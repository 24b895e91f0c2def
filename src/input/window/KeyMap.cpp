// SPDX-License-Identifier: MIT
// The key map and the key flow from the focused control to the window, the image list's
// right-click menu, and the list panel and About commands.
//
// A key press goes to the focused control first, then to the window's map FormKeyDown:
// - the image list runs ListBox1KeyDown (which calls the window's map itself), then its own
//   keys: Up, Down and End move the selection, characters are taken while it holds entries;
//   the key is then finished, so it never reaches the window's map a second time;
// - a focused push button (btnKanren, btnThumb, btnListView) clicks on Space or Enter without
//   modifiers and takes them; any other key goes to the window's map;
// - the file-name box keeps what a line edit uses (caret, selection, copy) and leaves the
//   rest, which Qt passes on to the window (keyPressEvent);
// - with no control focused the window receives the key itself (keyPressEvent).
#include "display/PageModel.h"
#include "display/window/ImageViewer.h"
#include "export/CaptureOperation.h"
#include "input/KeyStroke.h"
#include "ui/ErrorGuard.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"
#include "ui/TForm3.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

using duofolio::KeyStroke;

namespace {

constexpr int kListItemHeight = 19;

bool isOneOf(QChar c, const char* letters)
{
    for (const char* p = letters; *p; ++p)
        if (c == QLatin1Char(*p))
            return true;
    return false;
}

bool isFocusTraversal(const QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    return plain && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab);
}

} // namespace

void TForm1::FormKeyDown(quint16& key, QChar& keyChar, Qt::KeyboardModifiers)
{
    using namespace duofolio;
    // Each test stands on its own: one key runs every row it matches (F fits, then switches fit).
    if (key == kKeyHome) {
        tbrBairitu->setValue(1);
        tbrBairituChange();
    }
    if (key == kKeySpace || keyChar == QLatin1Char(' '))
        Switch1->setChecked(!Switch1->isChecked());
    if (isOneOf(keyChar, "oO"))
        openFile();
    if (key == kKeyLeft)
        pageMekuru(st.pageStep, -1);
    if (key == kKeyRight)
        pageMekuru(st.pageStep, +1);
    if (keyChar == QLatin1Char('['))
        tbrBairitu->setValue(tbrBairitu->value() + 0.1);
    if (keyChar == QLatin1Char(']'))
        tbrBairitu->setValue(tbrBairitu->value() - 0.1);
    if (isOneOf(keyChar, "pP"))
        myGazouCapture(kCaptureOpen);
    if (isOneOf(keyChar, "cC"))
        myGazouCapture(kCaptureCopy);
    if (isOneOf(keyChar, "kK"))
        myGazouCapture(kCaptureWallpaper);
    if (isOneOf(keyChar, "sS"))
        myGazouCapture(kCaptureSave);
    if (isOneOf(keyChar, "fF")) {
        ImageViewer1->bestFit();
        bairituHyoj();
    }
    if (isOneOf(keyChar, "aA"))
        acAbout->trigger();
    if (isOneOf(keyChar, "rRlLtT"))
        rightOnOff();
    if (isOneOf(keyChar, "nNfF"))
        acFitOnOff->trigger();
    if (isOneOf(keyChar, "wWhH"))
        acFitHabaTaka->trigger();
    if (isOneOf(keyChar, "vV"))
        acListView->trigger();
    if (isOneOf(keyChar, "mM"))
        acThumExe->trigger();
    if (key == kKeyPageUp)
        pages->select(0);
    if (key == kKeyPageDown)
        pages->select(pages->count() - 1);
    // Fitted to its width, the spread scrolls with Up and Down; the image list keeps them for
    // its own selection.
    if (st.fitWidth && (key == kKeyUp || key == kKeyDown) && QApplication::focusWidget() != ListBox1)
        ImageViewer1->scrollByPage(key == kKeyDown ? +1 : -1);
}

void TForm1::ListBox1KeyDown(quint16& key, QChar& keyChar, Qt::KeyboardModifiers shift)
{
    using namespace duofolio;
    if (key == kKeyPageUp) {
        key = 0;
        pages->select(0);
    }
    if (key == kKeyPageDown) {
        key = 0;
        pages->select(pages->count() - 1);
    }
    if (key == kKeyRight) {
        key = 0;
        pageMekuru(st.pageStep, +1);
    }
    if (key == kKeyLeft) {
        key = 0;
        pageMekuru(st.pageStep, -1);
    }
    if (key == kKeyHome) {
        key = 0;
        tbrBairitu->setValue(1);
        tbrBairituChange();
    }
    FormKeyDown(key, keyChar, shift);
}

void TForm1::ListBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, float x, float y)
{
    if (button != Qt::RightButton)
        return; // the list's own left-button selection stays as it is
    const int index = ListBox1->indexAtPoint(QPointF(x, y).toPoint());
    if (index < 0)
        return; // below the last entry
    pages->select(index);
    // The point is taken as a point of the window's client area, and the menu opens two
    // entries' height below it.
    const QPoint screen = mapToGlobal(QPointF(x, y)).toPoint();
    PopupMenu1->popup(QPoint(screen.x(), screen.y() + 2 * kListItemHeight));
}

void TForm1::acListViewExecute()
{
    st.listOn = !st.listOn;
    // A hidden list gives the focus back to the window, not to the next control in the tab
    // chain (a push button there would take Space and Enter as clicks).
    if (!st.listOn && pnlLBX->isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    pnlLBX->setVisible(st.listOn);
}

void TForm1::acAboutExecute()
{
    if (!Form3)
        return;
    Form3->show(); // not modal: the main window stays usable
    Form3->raise();
    Form3->activateWindow();
}

void TForm1::installKeyMap()
{
    for (QObject* control : std::initializer_list<QObject*> { ListBox1, btnKanren, btnThumb, btnListView })
        control->installEventFilter(this);
    // No control has the focus at start: the window keeps it itself until a control is clicked
    // or reached with Tab (otherwise activation would focus the first button, and Space or
    // Enter would click it).
    setFocus(Qt::OtherFocusReason);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const bool mapped = watched == ListBox1 || watched == btnKanren || watched == btnThumb || watched == btnListView;
    if (mapped)
        duofolio::guardCall([&] { followKeyRepeat(keyEvent); });

    if (watched == ListBox1) {
        if (type == QEvent::KeyRelease || isFocusTraversal(keyEvent))
            return QWidget::eventFilter(watched, event);
        KeyStroke stroke
            = duofolio::keyStrokeFromQt(keyEvent->key(), keyEvent->text(), keyEvent->modifiers());
        duofolio::guardCall([&] {
            ListBox1KeyDown(stroke.key, stroke.keyChar, keyEvent->modifiers());
            if (pages->count() <= 0)
                return;
            // The list's own keys. A character is taken (Space re-selects the selected entry,
            // which changes nothing).
            if (!stroke.keyChar.isNull())
                stroke.keyChar = QChar();
            else if (stroke.key == duofolio::kKeyUp)
                pages->select(std::max(0, pages->selected() - 1));
            else if (stroke.key == duofolio::kKeyDown)
                pages->select(std::min(pages->count() - 1, pages->lastOfSpread(pages->selected()) + 1));
            else if (stroke.key == duofolio::kKeyEnd)
                pages->select(pages->count() - 1);
        });
        // Whatever is left has already been through the window's map once: finish the key here.
        return true;
    }

    auto* button = qobject_cast<QPushButton*>(watched);
    if (button && (button == btnKanren || button == btnThumb || button == btnListView)) {
        if (isFocusTraversal(keyEvent))
            return QWidget::eventFilter(watched, event);
        const bool click = duofolio::isButtonClickKey(keyEvent->key(), keyEvent->modifiers());
        if (type == QEvent::KeyRelease)
            return click; // the click came with the press
        if (click) {
            duofolio::guardCall([&] { button->click(); });
            return true;
        }
        KeyStroke stroke
            = duofolio::keyStrokeFromQt(keyEvent->key(), keyEvent->text(), keyEvent->modifiers());
        duofolio::guardCall([&] { FormKeyDown(stroke.key, stroke.keyChar, keyEvent->modifiers()); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    KeyStroke stroke = duofolio::keyStrokeFromQt(event->key(), event->text(), event->modifiers());
    duofolio::guardCall([&] {
        followKeyRepeat(event);
        FormKeyDown(stroke.key, stroke.keyChar, event->modifiers());
    });
    event->accept();
}

void TForm1::keyReleaseEvent(QKeyEvent* event)
{
    duofolio::guardCall([&] { followKeyRepeat(event); });
    QWidget::keyReleaseEvent(event);
}
