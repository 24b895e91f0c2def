// SPDX-License-Identifier: MIT
#include "InputFixture.h"

#include "display/StatusText.h"
#include "display/window/ImageViewer.h"
#include "support/BookFixtures.h"
#include "ui/ImageListBox.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

namespace duofolio::test {

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << "{page " << s.page.toStdString() << ", " << s.zoom.toStdString() << ", slider "
               << s.zoomSlider << ", slide " << s.slideshow << ", buttons " << s.mode.toStdString()
               << s.fit.toStdString() << s.arrangement.toStdString() << ", list " << s.list << ", strip "
               << s.strip << ", about " << s.about << ", open " << s.fileDialogs << ", save " << s.saveDialogs
               << ", folder " << s.folderPickers << ", boxes " << s.boxes << ", copy " << s.copies
               << ", wallpaper " << s.wallpapers << ", shell " << s.shellOpens << "}";
}

Seen expectAfter(Seen s, const QString& ops, int pageCount)
{
    // The selected index, as the page label shows it ("5枚目" is index 4).
    bool shown = false;
    int index = s.page.left(s.page.indexOf(QStringLiteral("枚目"))).toInt(&shown) - 1;
    auto select = [&](int i) {
        if (pageCount <= 0 || !shown)
            return; // an empty list shows nothing
        index = i < 0 ? pageCount - 1 : i > pageCount - 1 ? 0 : i;
        s.page = pageNumberText(index);
    };
    auto zoomTo = [&](double value) {
        s.zoomSlider = std::clamp(value, 0.01, 10.0);
        s.zoom = zoomLabelText(float(s.zoomSlider));
        s.fit = QStringLiteral("N");
    };
    const int step = s.mode == QStringLiteral("T") ? 1 : 2;
    for (const QString& op : ops.split(' ', Qt::SkipEmptyParts)) {
        if (op == "home")
            zoomTo(1);
        else if (op == "in")
            zoomTo(s.zoomSlider + 0.1);
        else if (op == "out")
            zoomTo(s.zoomSlider - 0.1);
        else if (op == "slide")
            s.slideshow = !s.slideshow;
        else if (op == "open")
            ++s.fileDialogs;
        else if (op == "folder")
            ++s.folderPickers;
        else if (op == "save")
            ++s.saveDialogs;
        else if (op == "kanren")
            ++s.shellOpens;
        else if (op == "copy")
            ++s.copies, ++s.boxes; // and the box that says so
        else if (op == "wallpaper")
            ++s.boxes, ++s.wallpapers; // after the box that asks
        else if (op == "about")
            s.about = true;
        else if (op == "mode")
            s.mode = s.mode == "R" ? "L" : s.mode == "L" ? "T" : "R";
        else if (op == "fit")
            s.fit = s.fit == "N" ? "F" : "N";
        else if (op == "habaTaka")
            s.arrangement = s.arrangement == "W" ? "H" : "W";
        else if (op == "listView")
            s.list = !s.list;
        else if (op == "thumb")
            s.strip = pageCount > 0 ? !s.strip : s.strip; // an empty list has no strip to show
        else if (op == "back")
            select(index - step);
        else if (op == "fwd")
            select(index + step);
        else if (op == "back2")
            select(index - 2);
        else if (op == "fwd2")
            select(index + 2);
        else if (op == "back1")
            select(index - 1);
        else if (op == "fwd1")
            select(index + 1);
        else if (op == "first")
            select(0);
        else if (op == "last" || op == "end")
            select(pageCount - 1);
        else if (op == "up")
            select(std::max(0, index - 1));
        else if (op == "down")
            select(std::min(pageCount - 1, index + 1));
        else if (op != "bestfit")
            ADD_FAILURE() << "unknown operation " << op.toStdString();
    }
    return s;
}

void InputFixture::SetUp()
{
    dialogs.answerYes = true;
    about = std::make_unique<TForm3>();
    Form3 = about.get();
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->exePath = dir.file("duofolio"); // settings and work folders in the scratch folder
    form->show(); // start-up: nothing opened, the default placement
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->st.appDir = dir.file("app");
    form->tbrBairitu->setValue(3);
}

void InputFixture::TearDown()
{
    form.reset();
    Form1 = nullptr;
    about.reset();
    Form3 = nullptr;
}

void InputFixture::makeList(int count, int selected)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.file(QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(path))
            writeImage(path, 400, 600, QColor::fromHsv((i * 36) % 360, 255, 255));
        paths << path;
    }
    form->thumHajimeSet();
    listBook(*form->pages, folderBook(dir.path(), paths), paths);
    form->tbrPage->setRange(0, std::max(0, count - 1));
    form->ListBox1->setItemIndex(selected);
}

void InputFixture::restore(int index, const QString& mode)
{
    if (about->isVisible()) {
        about->hide(); // and the user clicks the main window again
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    if (!form->st.listOn)
        form->acListView->trigger();
    if (form->st.thumOn)
        form->acThumExe->trigger();
    form->Switch1->setChecked(false);
    while (form->btnRight->text() != mode)
        form->rightOnOff();
    if (form->btnHaTa->text() != QStringLiteral("W"))
        form->fitHabaTaka();
    form->tbrBairituChange(); // fit off, at the slider's scale
    if (form->ListBox1->count() > 0)
        form->ListBox1->setItemIndex(index);
    QCoreApplication::processEvents(); // the window lays out a panel shown again
}

QPoint InputFixture::onEntry(int row) const
{
    const QRect entry = form->ListBox1->visualRect(form->ListBox1->model()->index(row, 0));
    return QPoint(entry.left() + 20, entry.center().y());
}

Seen InputFixture::seen() const
{
    Seen s;
    s.page = form->lblGazoban->text();
    s.zoom = form->lblBairitu->text();
    s.zoomSlider = form->tbrBairitu->value();
    s.slideshow = form->Switch1->isChecked();
    s.mode = form->btnRight->text();
    s.fit = form->btnFit->text();
    s.arrangement = form->btnHaTa->text();
    s.list = form->pnlLBX->isVisible();
    s.strip = form->pnlThumMain->isVisible();
    s.about = about->isVisible();
    s.fileDialogs = int(fileDialogs.openRequests.size());
    s.saveDialogs = int(fileDialogs.saveRequests.size());
    s.folderPickers = int(fileDialogs.folderRequests.size());
    s.boxes = int(dialogs.boxes.size());
    s.copies = int(clipboard.images.size());
    s.wallpapers = int(wallpaper.set.size());
    s.shellOpens = int(shell.opened.size());
    return s;
}

QPoint InputFixture::inWindow(QWidget* control, QPoint at) const
{
    if (at == QPoint(-1, -1))
        at = control->rect().center();
    const QPoint point = control->mapTo(form.get(), at);
    EXPECT_EQ(form->childAt(point), control) << "the point is not on " << control->objectName().toStdString();
    return point;
}

void InputFixture::mouseClick(QWidget* control, Qt::MouseButton button, QPoint at)
{
    QTest::mouseClick(form->windowHandle(), button, {}, inWindow(control, at));
}

void InputFixture::mousePress(QWidget* control, Qt::MouseButton button, QPoint at)
{
    QTest::mousePress(form->windowHandle(), button, {}, inWindow(control, at));
}

void InputFixture::mouseRelease(QWidget* control, Qt::MouseButton button, QPoint at)
{
    QTest::mouseRelease(form->windowHandle(), button, {}, inWindow(control, at));
}

void InputFixture::typeKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QTest::sendKeyEvent(QTest::Click, form->windowHandle(), Qt::Key(qtKey), text, modifiers);
}

void InputFixture::turnWheel(QWidget* over, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF at = QRectF(over->rect()).center();
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
}

QMenu* InputFixture::openPictureMenu()
{
    QWidget* picture = form->ImageViewer1->viewport();
    mousePress(picture, Qt::RightButton);
    mouseRelease(picture, Qt::RightButton);
    return form->PopupMenu2->isVisible() ? form->PopupMenu2 : nullptr;
}

void InputFixture::choose(QMenu* menu, QAction* item)
{
    QMenu* owner = qobject_cast<QMenu*>(item->parent());
    if (owner && owner != menu) {
        // An item of a sub-menu: open the sub-menu from its entry first.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(owner->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return owner->isVisible(); })) << "the sub-menu did not open";
        menu = owner;
    }
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

} // namespace duofolio::test
