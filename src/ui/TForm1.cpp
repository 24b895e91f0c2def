// SPDX-License-Identifier: MIT
#include "ui/TForm1.h"

#include "books/BookStore.h"
#include "books/NextBookAhead.h"
#include "books/ReadingLog.h"
#include "catalogue/SourceHooks.h"
#include "display/PageModel.h"
#include "display/window/ImageViewer.h"
#include "setup/BookController.h"
#include "setup/window/FormBookView.h"
#include "ui/ErrorGuard.h"
#include "ui/EventHook.h"
#include "ui/ImageListBox.h"
#include "ui/StartupBoxes.h"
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
#include <memory>

TForm1* Form1 = nullptr;

using duofolio::guardCall;

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
    , pages(std::make_shared<duofolio::PageModel>())
    , st(*pages)
    , mBookView(std::make_unique<duofolio::FormBookView>(*this))
{
    book = std::make_unique<duofolio::BookController>(*pages, *mBookView);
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
    nextBookAhead = std::make_unique<duofolio::NextBookAhead>();
    connect(nextBookAhead.get(), &duofolio::NextBookAhead::ready, this,
        [this] { guardCall([&] { turnIntoNextWhenReady(); }); });
    mStatusNoteTimer = new QTimer(this);
    mStatusNoteTimer->setSingleShot(true);
    connect(mStatusNoteTimer, &QTimer::timeout, statusNote, &QWidget::hide);
    bindHandlers();
    installKeyMap();
    buildFullScreen();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
    book.reset(); // its work stops; nothing is reported
}

void TForm1::setSourceHooks(const duofolio::SourceHooks& hooks)
{
    book->setHooks(hooks);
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

using Handler = void (TForm1::*)();
using PressHandler = void (TForm1::*)(Qt::MouseButton, Qt::KeyboardModifiers, float, float);

// A slot that runs one of the window's handlers behind the error guard.
auto on(TForm1* form, Handler handler)
{
    return [form, handler] { guardCall([&] { (form->*handler)(); }); };
}

// Controls that act on every press of a mouse button rather than on a click. Qt reports
// the second press of a double click as a double-click event: that is a press as well.
// When the action brings up a modal window (the file dialog of "O", an error box), that
// window takes the release that belongs to the press. The press then ends with the action:
// the control does not take it, or a button would stay drawn pressed with no release to
// come.
void onPress(QWidget* target, TForm1* form, PressHandler handler)
{
    auto blockings = std::make_shared<int>(0); // modal windows that came up over the control
    duofolio::EventHook::install(target, QEvent::WindowBlocked, [blockings](QEvent*) {
        ++*blockings;
        return false;
    });
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonDblClick })
        duofolio::EventHook::install(target, type, [form, handler, blockings](QEvent* event) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int before = *blockings;
            guardCall([&] {
                (form->*handler)(mouse->button(), mouse->modifiers(), float(mouse->position().x()),
                    float(mouse->position().y()));
            });
            return *blockings != before;
        });
}

} // namespace

void TForm1::bindHandlers()
{
    bindToolBar();
    bindActions();
    bindPicture();
    bindListAndPageSlider();
    bindSlideshow();
    bindThumbnailPaging();
    bindPopupMenus();
}

void TForm1::bindToolBar()
{
    onPress(btnOpen, this, &TForm1::btnOpenMouseDown);
    onPress(btnMae, this, &TForm1::btnMaeMouseDown);
    onPress(btnTugi, this, &TForm1::btnTugiMouseDown);
    connect(btnSave, &QPushButton::clicked, this, on(this, &TForm1::btnSaveClick));
    connect(btnCopy, &QPushButton::clicked, this, on(this, &TForm1::btnCopyClick));
    connect(btnKanren, &QPushButton::clicked, this, on(this, &TForm1::btnKanrenClick));
    connect(btnKabegami, &QPushButton::clicked, this, on(this, &TForm1::btnKabegamiClick));
    linkButton(btnRight, acRightOnOff);
    linkButton(btnFit, acFitOnOff);
    linkButton(btnHaTa, acFitHabaTaka);
    linkButton(btnListView, acListView);
    linkButton(btnThumb, acThumExe);
    linkButton(btnAbout, acAbout);
    connect(tbrBairitu, &duofolio::TrackBar::changed, this, on(this, &TForm1::tbrBairituChange));
    connect(tbrBairitu, &duofolio::TrackBar::pressed, this,
        [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPointF p) {
            guardCall([&] { tbrBairituMouseDown(b, m, float(p.x()), float(p.y())); });
        });
}

void TForm1::bindActions()
{
    connect(acAbout, &QAction::triggered, this, on(this, &TForm1::acAboutExecute));
    connect(acFitOnOff, &QAction::triggered, this, on(this, &TForm1::acFitOnOffExecute));
    connect(acFitHabaTaka, &QAction::triggered, this, on(this, &TForm1::acFitHabaTakaExecute));
    connect(acThumExe, &QAction::triggered, this, on(this, &TForm1::acThumExeExecute));
    connect(acListView, &QAction::triggered, this, on(this, &TForm1::acListViewExecute));
    connect(acRightOnOff, &QAction::triggered, this, on(this, &TForm1::acRightOnOffExecute));
    connect(acOpenFile, &QAction::triggered, this, on(this, &TForm1::acOpenFileExecute));
    connect(acOpenFolda, &QAction::triggered, this, on(this, &TForm1::acOpenFoldaExecute));
}

void TForm1::bindPicture()
{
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
    duofolio::EventHook::install(pnlR, QEvent::Resize, [this](QEvent*) {
        guardCall([&] { pnlRResized(); });
        return false;
    });
}

void TForm1::bindListAndPageSlider()
{
    // A page selected in the model (a key, a click, the slider, the slideshow) is displayed.
    connect(pages.get(), &duofolio::PageModel::selectionChanged, this, on(this, &TForm1::ListBox1Change));
    // Sizes that came changed the pairing around the page shown.
    connect(pages.get(), &duofolio::PageModel::planChanged, this, on(this, &TForm1::followPlan));
    onPress(ListBox1->viewport(), this, &TForm1::ListBox1MouseDown);
    connect(tbrPage, &duofolio::TrackBar::changed, this, on(this, &TForm1::tbrPageChange));
    // Dragged, the slider flips: spreads not ready in time are skipped until it is let go.
    connect(tbrPage, &QSlider::sliderPressed, this, [this] { mFlip = Flip::Slider; });
    connect(tbrPage, &QSlider::sliderReleased, this, [this] {
        guardCall([&] {
            if (mFlip == Flip::Slider)
                endFlip();
            showSelectionOnSlider();
        });
    });
    connect(pages.get(), &duofolio::PageModel::flipReady, this,
        [this](int start) { guardCall([&] { flipSpreadReady(start); }); });
    connect(tbrPage, &duofolio::TrackBar::wheelTurned, this,
        [this](Qt::KeyboardModifiers m, int delta) { guardCall([&] { tbrPageMouseWheel(m, delta); }); });
}

void TForm1::bindSlideshow()
{
    connect(tbrSlide, &duofolio::TrackBar::changed, this, on(this, &TForm1::tbrSlideChange));
    connect(Switch1, &QCheckBox::toggled, this, on(this, &TForm1::Switch1Switch));
    connect(tmrSlide, &QTimer::timeout, this, on(this, &TForm1::tmrSlideTimer));
}

void TForm1::bindThumbnailPaging()
{
    connect(sbtnLeft, &QToolButton::clicked, this, on(this, &TForm1::sbtnLeftClick));
    connect(sbtnLeft2, &QToolButton::clicked, this, on(this, &TForm1::sbtnLeft2Click));
    connect(sbtnLeft3, &QToolButton::clicked, this, on(this, &TForm1::sbtnLeft3Click));
    connect(sbtnRight, &QToolButton::clicked, this, on(this, &TForm1::sbtnRightClick));
    connect(sbtnRight2, &QToolButton::clicked, this, on(this, &TForm1::sbtnRight2Click));
    connect(sbtnRight3, &QToolButton::clicked, this, on(this, &TForm1::sbtnRight3Click));
}

void TForm1::bindPopupMenus()
{
    connect(pmnKanren, &QAction::triggered, this, on(this, &TForm1::pmnKanrenClick));
    connect(archiveNaturalOrderItem, &QAction::triggered, this, on(this, &TForm1::switchArchiveOrder));
    // The archive order acts only on an archive's list: elsewhere the item is there, greyed.
    for (QMenu* menu : { PopupMenu1, PopupMenu2 })
        connect(menu, &QMenu::aboutToShow, this, [this] {
            archiveNaturalOrderItem->setEnabled(book->naturalOrderActs());
        });
    connect(coverAloneItem, &QAction::triggered, this, on(this, &TForm1::switchCoverAlone));
    connect(widePageAloneItem, &QAction::triggered, this, on(this, &TForm1::switchWidePageAlone));
    connect(fitWidthItem, &QAction::triggered, this, on(this, &TForm1::switchFitWidth));
    connect(pages.get(), &duofolio::PageModel::spreadOptionsChanged, this,
        [this](duofolio::SpreadOptions options) { showSpreadOptions(options); });
    connect(pmnSaisyo, &QAction::triggered, this, on(this, &TForm1::pmnSaisyoClick));
    connect(pmn2PageMae, &QAction::triggered, this, on(this, &TForm1::pmn2PageMaeClick));
    connect(pmn1pageMae, &QAction::triggered, this, on(this, &TForm1::pmn1pageMaeClick));
    connect(pmSubTugi1, &QAction::triggered, this, on(this, &TForm1::pmSubTugi1Click));
    connect(pmSubTugi2, &QAction::triggered, this, on(this, &TForm1::pmSubTugi2Click));
    connect(pmnSaigo, &QAction::triggered, this, on(this, &TForm1::pmnSaigoClick));
    connect(pmSubFileOpen, &QAction::triggered, acOpenFile, &QAction::trigger);
    connect(pmSubFolda, &QAction::triggered, acOpenFolda, &QAction::trigger);
    connect(pmnSave, &QAction::triggered, this, on(this, &TForm1::pmnSaveClick));
    connect(pmnCopy, &QAction::triggered, this, on(this, &TForm1::pmnCopyClick));
    connect(pmnGamenkanren, &QAction::triggered, this, on(this, &TForm1::pmnGamenkanrenClick));
    connect(pmnKabegami, &QAction::triggered, this, on(this, &TForm1::pmnKabegamiClick));
    connect(pmnRLkirikae, &QAction::triggered, acRightOnOff, &QAction::trigger);
    connect(pmnFitOnOff, &QAction::triggered, acFitOnOff, &QAction::trigger);
    connect(pmnHata, &QAction::triggered, acFitHabaTaka, &QAction::trigger);
    connect(pmnSlideOnOff, &QAction::triggered, this, on(this, &TForm1::pmnSlideOnOffClick));
    connect(pmListView, &QAction::triggered, acListView, &QAction::trigger);
    connect(pmThumb, &QAction::triggered, acThumExe, &QAction::trigger);
    connect(pmnAbout, &QAction::triggered, acAbout, &QAction::trigger);
    connect(resumeItem, &QAction::triggered, this, on(this, &TForm1::switchResume));
    connect(nextBookItem, &QAction::triggered, this, on(this, &TForm1::switchNextBook));
    connect(recentBooksMenu, &QMenu::aboutToShow, this, on(this, &TForm1::fillRecentBooks));
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mShown)
        return;
    mShown = true;
    // The start-up's boxes wait until the window is on the screen, and come up over it.
    auto* boxes = new duofolio::StartupBoxes(this);
    guardCall([this] { FormShow(); });
    boxes->release();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    guardCall([&] { FormCloseQuery(canClose); });
    if (canClose) {
        // A closed window reports nothing of its book, nor keeps copies of one: a wait for its
        // pages ends, a pass under way stops, and its private folder goes with it. Where the
        // reader was is written now.
        book->close();
        nextBookAhead->reset();
        if (bookStore)
            bookStore->flush();
        event->accept();
    } else {
        event->ignore();
    }
}
