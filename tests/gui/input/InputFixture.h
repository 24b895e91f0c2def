// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DesktopServices.h"
#include "platform/Services.h"
#include "support/TestSupport.h"
#include "ui/TForm1.h"
#include "ui/TForm3.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace duofolio::test {

// Answers every box with Yes (or OK) and counts them.
class YesDialogs : public DialogService {
public:
    int boxes = 0;
    int messageDialog(Kind, const QString&, int buttons, int) override;
};

// Cancels every file dialog and counts the requests.
class CancelFileDialogs : public FileDialogService {
public:
    int opens = 0, saves = 0, folders = 0;
    Answer openFile(const Request&) override { return ++opens, Answer {}; }
    Answer saveFile(const Request&) override { return ++saves, Answer {}; }
    QString pickFolder(const QString&, const QString&) override { return ++folders, QString(); }
};

class CountingClipboard : public ClipboardService {
public:
    int copies = 0;
    void setImage(const QImage&) override { ++copies; }
};

class CountingShell : public ShellService {
public:
    int opens = 0;
    void openFile(const QString&) override { ++opens; }
};

class CountingWallpaper : public WallpaperService {
public:
    int sets = 0;
    void setWallpaper(const QString&) override { ++sets; }
};

// What a test can see of the viewer after an input: the selection, the zoom slider, the
// slideshow switch, the requests that reached the platform services and the actions run.
struct Seen {
    int index = -1;
    double zoom = 0;
    bool slide = false;
    int openDialogs = 0, saveDialogs = 0, folderDialogs = 0;
    int copies = 0, wallpapers = 0, shellOpens = 0;
    int about = 0, fit = 0, habaTaka = 0, listView = 0, thumb = 0, rightAction = 0;
    int pageMode = 0;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& seen);

// The main window as start-up leaves it (mode R, zoom slider 3, list panel shown), with a
// folder list of `count` small pictures of distinct colours, selected at `selected`, and
// fake platform services. The window is not shown.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void makeList(int count, int selected);
    Seen seen() const;
    // A picture larger than the view, so that best fit reduces it.
    static QImage bigPicture();
    // Sends a key press and release to a widget, as a keyboard would deliver them.
    static void press(QWidget* target, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

    ScratchDir dir;
    YesDialogs dialogs;
    CancelFileDialogs fileDialogs;
    CountingClipboard clipboard;
    CountingShell shell;
    CountingWallpaper wallpaper;
    std::unique_ptr<TForm3> about;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<QSignalSpy> aboutSpy, fitSpy, habaSpy, listSpy, thumbSpy, rightSpy;
};

} // namespace duofolio::test
