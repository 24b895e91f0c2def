// SPDX-License-Identifier: MIT
// Full screen: F11 and a double click on the picture switch it, Escape leaves it. The bars, the
// list and the thumbnail strip go away and come back as they were; the pointer hides over the
// picture once it rests. None of the window's own keys is bound here: F11 and Escape have no
// place in its key map, which works in full screen as in the window.
#include "display/window/ImageViewer.h"
#include "ui/ErrorGuard.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <utility>

namespace {

// How long the pointer rests over the picture before it hides.
constexpr int kPointerRestMs = 2000;

} // namespace

void TForm1::buildFullScreen()
{
    auto* f11 = new QShortcut(QKeySequence(Qt::Key_F11), this);
    f11->setObjectName("fullScreenKey");
    connect(
        f11, &QShortcut::activated, this, [this] { duofolio::guardCall([this] { switchFullScreen(); }); });
    mLeaveFullScreen = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    mLeaveFullScreen->setObjectName("leaveFullScreenKey");
    mLeaveFullScreen->setEnabled(false); // Escape means nothing in the window
    connect(mLeaveFullScreen, &QShortcut::activated, this,
        [this] { duofolio::guardCall([this] { leaveFullScreen(); }); });
    connect(ImageViewer1, &duofolio::ImageViewer::doubleClicked, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            duofolio::guardCall([this] { switchFullScreen(); });
    });
    mPointerTimer = new QTimer(this);
    mPointerTimer->setSingleShot(true);
    mPointerTimer->setInterval(kPointerRestMs);
    connect(mPointerTimer, &QTimer::timeout, this, [this] {
        if (inFullScreen())
            ImageViewer1->viewport()->setCursor(Qt::BlankCursor);
    });
    connect(ImageViewer1, &duofolio::ImageViewer::mouseMoved, this, [this] {
        if (!inFullScreen())
            return;
        ImageViewer1->viewport()->unsetCursor();
        mPointerTimer->start();
    });
}

QRect TForm1::placementToSave() const
{
    return mBeforeFullScreen ? mBeforeFullScreen->frame : QRect(pos(), size());
}

void TForm1::switchFullScreen()
{
    if (inFullScreen()) {
        leaveFullScreen();
        return;
    }
    Layout before;
    before.frame = placementToSave();
    before.maximized = isMaximized();
    before.splitter = Splitter1->sizes();
    before.list = st.listOn;
    before.thumbs = st.thumOn;
    mBeforeFullScreen = before;
    // The list and the strip go the way V and M take them away, so that V and M bring them back
    // in full screen as in the window.
    if (st.listOn)
        acListViewExecute();
    if (st.thumOn)
        ThumHyoj();
    for (QWidget* bar : { ToolBar2, StatusBar1, StatusBar2 })
        bar->hide();
    if (QWidget* focused = QApplication::focusWidget(); focused && focused != this && !focused->isVisible())
        setFocus(Qt::OtherFocusReason);
    ImageViewer1->viewport()->setMouseTracking(true);
    mLeaveFullScreen->setEnabled(true);
    showFullScreen();
    mPointerTimer->start();
}

void TForm1::leaveFullScreen()
{
    if (!inFullScreen())
        return;
    const Layout before = *std::exchange(mBeforeFullScreen, std::nullopt);
    mPointerTimer->stop();
    ImageViewer1->viewport()->unsetCursor();
    ImageViewer1->viewport()->setMouseTracking(false);
    mLeaveFullScreen->setEnabled(false);
    if (before.maximized)
        showMaximized();
    else
        showNormal();
    for (QWidget* bar : { ToolBar2, StatusBar2 })
        bar->show();
    StatusBar1->show();
    // What the user switched meanwhile stays switched; what full screen took comes back.
    if (before.list && !st.listOn)
        acListViewExecute();
    if (before.thumbs && !st.thumOn)
        ThumHyoj();
    if (st.listOn == before.list)
        Splitter1->setSizes(before.splitter);
}
