// SPDX-License-Identifier: MIT
#include "ui/TForm1.h"

#include "display/window/ImageViewer.h"
#include "ui/ErrorGuard.h"
#include "ui/EventHook.h"
#include "ui/ImageListBox.h"
#include "ui/StyleSheet.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TForm1* Form1 = nullptr;

using duofolio::guardCall;

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("Form1");
    resize(908, 608);
    setStyleSheet(duofolio::styleSheet());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildToolBar();
    buildBody();
    column->addWidget(ToolBar2);
    column->addWidget(Panel0, 1);
    buildActionsAndMenus();
    tmrSlide = new QTimer(this);
    tmrSlide->setObjectName("tmrSlide");
    tmrSlide->setInterval(1000);
    bindHandlers();
    installKeyMap();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

namespace {

// A button linked to an action shows the action's text, and its hint unless it has its own.
void linkButton(QPushButton* button, QAction* action)
{
    const bool ownHint = !button->toolTip().isEmpty();
    auto sync = [button, action, ownHint] {
        button->setText(action->text());
        if (!ownHint)
            button->setToolTip(action->toolTip());
    };
    sync();
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QPushButton::clicked, action, [action] { action->trigger(); });
}

} // namespace

void TForm1::bindHandlers()
{
    using duofolio::EventHook;
    // Runs a handler behind the error guard.
    auto on = [this](auto handler) { return [this, handler] { guardCall([&] { (this->*handler)(); }); }; };
    // Controls that act on every press of a mouse button rather than on a click. Qt reports
    // the second press of a double click as a double-click event: that is a press as well.
    auto onPress = [](QWidget* target, auto callback) {
        for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonDblClick })
            EventHook::install(target, type, [callback](QEvent* event) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                guardCall([&] {
                    callback(mouse->button(), mouse->modifiers(), float(mouse->position().x()),
                        float(mouse->position().y()));
                });
                return false;
            });
    };
    auto pressTo = [this](auto handler) {
        return [this, handler](Qt::MouseButton b, Qt::KeyboardModifiers m, float x, float y) {
            (this->*handler)(b, m, x, y);
        };
    };

    // Tool bar.
    onPress(btnOpen, pressTo(&TForm1::btnOpenMouseDown));
    onPress(btnMae, pressTo(&TForm1::btnMaeMouseDown));
    onPress(btnTugi, pressTo(&TForm1::btnTugiMouseDown));
    connect(btnSave, &QPushButton::clicked, this, on(&TForm1::btnSaveClick));
    connect(btnCopy, &QPushButton::clicked, this, on(&TForm1::btnCopyClick));
    connect(btnKanren, &QPushButton::clicked, this, on(&TForm1::btnKanrenClick));
    connect(btnKabegami, &QPushButton::clicked, this, on(&TForm1::btnKabegamiClick));
    linkButton(btnRight, acRightOnOff);
    linkButton(btnFit, acFitOnOff);
    linkButton(btnHaTa, acFitHabaTaka);
    linkButton(btnListView, acListView);
    linkButton(btnThumb, acThumExe);
    linkButton(btnAbout, acAbout);
    connect(tbrBairitu, &duofolio::TrackBar::changed, this, on(&TForm1::tbrBairituChange));
    connect(tbrBairitu, &duofolio::TrackBar::pressed, this,
        [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPointF p) {
            guardCall([&] { tbrBairituMouseDown(b, m, float(p.x()), float(p.y())); });
        });

    // Actions.
    connect(acAbout, &QAction::triggered, this, on(&TForm1::acAboutExecute));
    connect(acFitOnOff, &QAction::triggered, this, on(&TForm1::acFitOnOffExecute));
    connect(acFitHabaTaka, &QAction::triggered, this, on(&TForm1::acFitHabaTakaExecute));
    connect(acThumExe, &QAction::triggered, this, on(&TForm1::acThumExeExecute));
    connect(acListView, &QAction::triggered, this, on(&TForm1::acListViewExecute));
    connect(acRightOnOff, &QAction::triggered, this, on(&TForm1::acRightOnOffExecute));
    connect(acOpenFile, &QAction::triggered, this, on(&TForm1::acOpenFileExecute));
    connect(acOpenFolda, &QAction::triggered, this, on(&TForm1::acOpenFoldaExecute));

    // Picture.
    connect(ImageViewer1, &duofolio::ImageViewer::mousePressed, this,
        [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPointF p) {
            guardCall([&] { ImageViewer1MouseDown(b, m, float(p.x()), float(p.y())); });
        });
    connect(
        ImageViewer1, &duofolio::ImageViewer::mouseMoved, this, [this](Qt::KeyboardModifiers m, QPointF p) {
            guardCall([&] { ImageViewer1MouseMove(m, float(p.x()), float(p.y())); });
        });
    connect(ImageViewer1, &duofolio::ImageViewer::mouseReleased, this,
        [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPointF p) {
            guardCall([&] { ImageViewer1MouseUp(b, m, float(p.x()), float(p.y())); });
        });
    connect(ImageViewer1, &duofolio::ImageViewer::wheelTurned, this,
        [this](Qt::KeyboardModifiers m, int delta) { guardCall([&] { ImageViewer1MouseWheel(m, delta); }); });
    connect(ImageViewer1, &duofolio::ImageViewer::dragMoved, this,
        [this](QDragMoveEvent* e) { guardCall([&] { ImageViewer1DragOver(e); }); });
    connect(ImageViewer1, &duofolio::ImageViewer::dropped, this,
        [this](QDropEvent* e) { guardCall([&] { ImageViewer1DragDrop(e); }); });
    ImageViewer1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ImageViewer1, &QWidget::customContextMenuRequested, this,
        [this](QPoint pos) { PopupMenu2->popup(ImageViewer1->mapToGlobal(pos)); });
    EventHook::install(pnlR, QEvent::Resize, [this](QEvent*) {
        guardCall([&] { pnlRResized(); });
        return false;
    });

    // List, sliders, slideshow.
    connect(ListBox1, &duofolio::ImageListBox::changed, this, on(&TForm1::ListBox1Change));
    onPress(ListBox1->viewport(), pressTo(&TForm1::ListBox1MouseDown));
    connect(tbrPage, &duofolio::TrackBar::changed, this, on(&TForm1::tbrPageChange));
    connect(tbrPage, &duofolio::TrackBar::wheelTurned, this,
        [this](Qt::KeyboardModifiers m, int delta) { guardCall([&] { tbrPageMouseWheel(m, delta); }); });
    connect(tbrSlide, &duofolio::TrackBar::changed, this, on(&TForm1::tbrSlideChange));
    connect(Switch1, &QCheckBox::toggled, this, on(&TForm1::Switch1Switch));
    connect(tmrSlide, &QTimer::timeout, this, on(&TForm1::tmrSlideTimer));

    // Thumbnail paging.
    connect(sbtnLeft, &QToolButton::clicked, this, on(&TForm1::sbtnLeftClick));
    connect(sbtnLeft2, &QToolButton::clicked, this, on(&TForm1::sbtnLeft2Click));
    connect(sbtnLeft3, &QToolButton::clicked, this, on(&TForm1::sbtnLeft3Click));
    connect(sbtnRight, &QToolButton::clicked, this, on(&TForm1::sbtnRightClick));
    connect(sbtnRight2, &QToolButton::clicked, this, on(&TForm1::sbtnRight2Click));
    connect(sbtnRight3, &QToolButton::clicked, this, on(&TForm1::sbtnRight3Click));

    // Popup menus.
    connect(pmnKanren, &QAction::triggered, this, on(&TForm1::pmnKanrenClick));
    connect(pmnSaisyo, &QAction::triggered, this, on(&TForm1::pmnSaisyoClick));
    connect(pmn2PageMae, &QAction::triggered, this, on(&TForm1::pmn2PageMaeClick));
    connect(pmn1pageMae, &QAction::triggered, this, on(&TForm1::pmn1pageMaeClick));
    connect(pmSubTugi1, &QAction::triggered, this, on(&TForm1::pmSubTugi1Click));
    connect(pmSubTugi2, &QAction::triggered, this, on(&TForm1::pmSubTugi2Click));
    connect(pmnSaigo, &QAction::triggered, this, on(&TForm1::pmnSaigoClick));
    connect(pmSubFileOpen, &QAction::triggered, acOpenFile, &QAction::trigger);
    connect(pmSubFolda, &QAction::triggered, acOpenFolda, &QAction::trigger);
    connect(pmnSave, &QAction::triggered, this, on(&TForm1::pmnSaveClick));
    connect(pmnCopy, &QAction::triggered, this, on(&TForm1::pmnCopyClick));
    connect(pmnGamenkanren, &QAction::triggered, this, on(&TForm1::pmnGamenkanrenClick));
    connect(pmnKabegami, &QAction::triggered, this, on(&TForm1::pmnKabegamiClick));
    connect(pmnRLkirikae, &QAction::triggered, acRightOnOff, &QAction::trigger);
    connect(pmnFitOnOff, &QAction::triggered, acFitOnOff, &QAction::trigger);
    connect(pmnHata, &QAction::triggered, acFitHabaTaka, &QAction::trigger);
    connect(pmnSlideOnOff, &QAction::triggered, this, on(&TForm1::pmnSlideOnOffClick));
    connect(pmListView, &QAction::triggered, acListView, &QAction::trigger);
    connect(pmThumb, &QAction::triggered, acThumExe, &QAction::trigger);
    connect(pmnAbout, &QAction::triggered, acAbout, &QAction::trigger);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mShown)
        return;
    mShown = true;
    guardCall([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    guardCall([&] { FormCloseQuery(canClose); });
    if (canClose)
        event->accept();
    else
        event->ignore();
}
