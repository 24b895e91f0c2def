// SPDX-License-Identifier: MIT
#include "InputFixture.h"

#include "display/window/ImageViewer.h"
#include "ui/ImageListBox.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

namespace duofolio::test {

int YesDialogs::messageDialog(Kind, const QString&, int buttons, int)
{
    ++boxes;
    return (buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
}

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << "{index " << s.index << ", zoom " << s.zoom << ", slide " << s.slide << ", open "
               << s.openDialogs << ", save " << s.saveDialogs << ", folder " << s.folderDialogs << ", copy "
               << s.copies << ", wallpaper " << s.wallpapers << ", shell " << s.shellOpens << ", about "
               << s.about << ", fit " << s.fit << ", habaTaka " << s.habaTaka << ", listView " << s.listView
               << ", thumb " << s.thumb << ", acRight " << s.rightAction << ", pageMode " << s.pageMode
               << "}";
}

void InputFixture::SetUp()
{
    Services::setDialog(&dialogs);
    Services::setFileDialog(&fileDialogs);
    Services::setClipboard(&clipboard);
    DesktopServices::setShell(&shell);
    DesktopServices::setWallpaper(&wallpaper);
    about = std::make_unique<TForm3>();
    Form3 = about.get();
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->exePath = dir.file("duofolio"); // settings and work folders in the scratch folder

    // The start values of the viewer.
    ViewerState& st = form->st;
    st.habaTaka = kArrangeW;
    st.pageMode = kModeR;
    st.pageStep = 2;
    st.fitOn = false;
    st.listOn = true;
    st.appDir = dir.file("app");
    st.filOrZip = kFolder;
    st.folMei = dir.path();
    st.FZFilMei = dir.path();
    form->CreateImageControl();
    form->thumHajimeSet();
    form->tbrBairitu->setValue(3);
    form->ImageViewer1->setBitmap(bigPicture());
    form->ImageViewer1->setBitmapScale(1);
    form->edFilmei->setText("p004.png");

    aboutSpy = std::make_unique<QSignalSpy>(form->acAbout, &QAction::triggered);
    fitSpy = std::make_unique<QSignalSpy>(form->acFitOnOff, &QAction::triggered);
    habaSpy = std::make_unique<QSignalSpy>(form->acFitHabaTaka, &QAction::triggered);
    listSpy = std::make_unique<QSignalSpy>(form->acListView, &QAction::triggered);
    thumbSpy = std::make_unique<QSignalSpy>(form->acThumExe, &QAction::triggered);
    rightSpy = std::make_unique<QSignalSpy>(form->acRightOnOff, &QAction::triggered);
}

void InputFixture::TearDown()
{
    aboutSpy.reset();
    fitSpy.reset();
    habaSpy.reset();
    listSpy.reset();
    thumbSpy.reset();
    rightSpy.reset();
    form.reset();
    Form1 = nullptr;
    about.reset();
    Form3 = nullptr;
    Services::setDialog(nullptr);
    Services::setFileDialog(nullptr);
    Services::setClipboard(nullptr);
    DesktopServices::setShell(nullptr);
    DesktopServices::setWallpaper(nullptr);
}

void InputFixture::makeList(int count, int selected)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.file(QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0')));
        writeImage(path, 8, 12, QColor::fromHsv((i * 36) % 360, 255, 255));
        paths << path;
    }
    form->ListBox1->setItems(paths);
    form->st.fileArray = paths;
    form->tbrPage->setRange(0, std::max(0, count - 1));
    form->ListBox1->setItemIndex(selected);
}

QImage InputFixture::bigPicture()
{
    QImage picture(1000, 800, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    return picture;
}

Seen InputFixture::seen() const
{
    Seen s;
    s.index = form->ListBox1->itemIndex();
    s.zoom = form->tbrBairitu->value();
    s.slide = form->Switch1->isChecked();
    s.openDialogs = fileDialogs.opens;
    s.saveDialogs = fileDialogs.saves;
    s.folderDialogs = fileDialogs.folders;
    s.copies = clipboard.copies;
    s.wallpapers = wallpaper.sets;
    s.shellOpens = shell.opens;
    s.about = int(aboutSpy->count());
    s.fit = int(fitSpy->count());
    s.habaTaka = int(habaSpy->count());
    s.listView = int(listSpy->count());
    s.thumb = int(thumbSpy->count());
    s.rightAction = int(rightSpy->count());
    s.pageMode = form->st.pageMode;
    return s;
}

void InputFixture::press(QWidget* target, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(target, &up);
}

} // namespace duofolio::test
