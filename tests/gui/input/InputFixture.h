// SPDX-License-Identifier: MIT
#pragma once

#include "support/FakeServices.h"
#include "support/TestSupport.h"
#include "ui/TForm1.h"
#include "ui/TForm3.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

class QMenu;

namespace duofolio::test {

// What the user sees of the viewer: the page number and zoom labels, the zoom slider's thumb,
// the slideshow switch, the texts of the mode, fit and arrangement buttons, which panels and
// windows are shown, and the dialogs, boxes and hand-offs that reached the desktop.
struct Seen {
    QString page; // "5枚目"
    QString zoom; // "倍率=3"
    double zoomSlider = 0;
    bool slideshow = false;
    QString mode, fit, arrangement; // "R", "N", "W"
    bool list = false, strip = false, about = false;
    int fileDialogs = 0, saveDialogs = 0, folderPickers = 0, boxes = 0;
    int copies = 0, wallpapers = 0, shellOpens = 0;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& seen);

// Applies operations (space-separated names) to what the user saw before, with a list of
// pageCount pages: what the user must see after. Pages: back and fwd turn by the mode's step
// (one in mode T, else two), back1, back2, fwd1 and fwd2 by one or two, first, last, up, down
// and end select as named, wrapping as turns do. Zoom: home (to 1), in and out (by 0.1) move
// the zoom slider and switch fit off. Switches: slide, mode (R, L, T), fit (N, F), habaTaka
// (W, H), listView, thumb (only with pages), about. Requests: open, folder, save, copy (and
// its box), wallpaper (after its box), kanren. "bestfit" is left to the caller, since its scale
// depends on the view.
Seen expectAfter(Seen before, const QString& ops, int pageCount);

// The main window as start-up leaves it, shown and active, with the zoom slider at 3 and fake
// platform services. makeList gives it a folder list of pictures of distinct colours, each
// larger than half the view, so that a spread does not fit at scale 1.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void makeList(int count, int selected);
    Seen seen() const;
    // Brings the viewer back to where each case of a table starts: the page at index (when the
    // list has entries), the mode ("R", "L" or "T"), arrangement W, fit off at the zoom slider's
    // scale, slideshow off, list panel shown, strip hidden, About closed and the main window
    // active. Done the quick way, through the handlers: this is no input under test.
    void restore(int index, const QString& mode = QStringLiteral("R"));
    // A point on a list entry, near its left end (the entries are wider than the list).
    QPoint onEntry(int row) const;

    // Mouse input at a point of a control (its middle by default), delivered through the
    // window as the window system delivers it: the window finds the control under the pointer.
    QPoint inWindow(QWidget* control, QPoint at = QPoint(-1, -1)) const;
    void mouseClick(QWidget* control, Qt::MouseButton button, QPoint at = QPoint(-1, -1));
    void mousePress(QWidget* control, Qt::MouseButton button, QPoint at = QPoint(-1, -1));
    void mouseRelease(QWidget* control, Qt::MouseButton button, QPoint at = QPoint(-1, -1));
    // A key press and release typed on the keyboard: the window hands it to the focused control.
    void typeKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
    // One wheel event over a control, as the window system sends it to the widget under the pointer.
    static void turnWheel(QWidget* over, int delta, Qt::KeyboardModifiers modifiers);
    // Opens the picture's popup menu with a right press on the picture; returns it when shown.
    QMenu* openPictureMenu();
    // Chooses an item of a shown popup menu with the mouse, opening its sub-menu first.
    void choose(QMenu* menu, QAction* item);

    ScratchDir dir;
    FakeDialogs dialogs; // answers Yes (or OK)
    FakeFileDialogs fileDialogs; // cancels
    FakeClipboard clipboard;
    FakeShell shell;
    FakeWallpaper wallpaper;
    std::unique_ptr<TForm3> about;
    std::unique_ptr<TForm1> form;
};

} // namespace duofolio::test
