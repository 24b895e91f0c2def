// SPDX-License-Identifier: MIT
#pragma once

#include "display/PageModes.h"
#include "display/SpreadPlan.h"
#include "platform/Services.h"
#include "setup/ViewerState.h"
#include "ui/LiveTexts.h"

#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QDragMoveEvent;
class QDropEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QShortcut;
class QSplitter;
class QTimer;
class QToolButton;

namespace duofolio {
struct SourceHooks;
class BookController;
class BookStore;
class NextBookAhead;
class PageSource;
struct PreparedBook;
class ReadingLog;
class FormBookView;
class ImageListBox;
class PageModel;
class ImageViewer;
class TrackBar;
} // namespace duofolio

// TForm1: the main window. It holds every control under its fixed name (also its objectName),
// the viewer state, and every routine and handler of the viewer. The window's layout and
// bindings live in src/ui/; each area's routines are defined in that area's window/ folder
// (for example src/input/window/Navigation.cpp defines pageMekuru), so this one header shows
// the whole window.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The one truth of the list: the book's source, the names, the selection and the page
    // shown, the page mode, arrangement and fit, and the decoded pages kept and read ahead.
    // ListBox1 and the status row follow its signals; a turn of the page selects in it.
    std::shared_ptr<duofolio::PageModel> pages;
    duofolio::ViewerState st; // the viewer's working state (the model's part read through it)
    // Opens books and drives their background work (a ZIP archive's check, an unpacking pass)
    // behind a narrow view of this window.
    std::unique_ptr<duofolio::BookController> book;
    QStringList args; // the command-line arguments, program name excluded
    // What tests stand in for the books opened from now on (gates that hold their background
    // work, a small disk).
    void setSourceHooks(const duofolio::SourceHooks& hooks);

    // ---- tool bar ----
    QWidget* ToolBar2 = nullptr;
    QPushButton* btnOpen = nullptr; // "O": open a file, right press: open a folder
    QPushButton* btnMae = nullptr; // "<": back
    QPushButton* btnTugi = nullptr; // ">": forward
    QPushButton* btnSave = nullptr; // "S": save the picture
    QPushButton* btnCopy = nullptr; // "C": copy the picture
    QPushButton* btnKanren = nullptr; // "P": open the picture with its associated program
    QPushButton* btnKabegami = nullptr; // "K": picture as wallpaper
    QPushButton* btnRight = nullptr; // page mode R/L/T (acRightOnOff)
    QPushButton* btnFit = nullptr; // fit N/F (acFitOnOff)
    QPushButton* btnHaTa = nullptr; // arrangement W/H (acFitHabaTaka)
    QPushButton* btnListView = nullptr; // list panel (acListView)
    QPushButton* btnThumb = nullptr; // thumbnail strip (acThumExe)
    QPushButton* btnAbout = nullptr; // About window (acAbout)
    QLabel* lblGazoban = nullptr; // page number
    QLabel* lblFilSaiz = nullptr; // picture size
    duofolio::TrackBar* tbrBairitu = nullptr; // zoom slider
    QLabel* lblBairitu = nullptr; // zoom text
    QLineEdit* edFilmei = nullptr; // selected entry's file name, read-only

    // ---- body ----
    QWidget* Panel0 = nullptr; // everything under the tool bar
    QWidget* StatusBar2 = nullptr; // bottom bar with the caption
    QLabel* lblCaption = nullptr; // folder or archive path
    QWidget* StatusBar1 = nullptr; // thumbnail strip and page slider
    duofolio::TrackBar* tbrPage = nullptr; // page slider
    // Beside the page slider: "確認中 n/m" while a ZIP's entries are checked, "展開中 n%" while a
    // RAR, 7z or tar archive is unpacked.
    QLabel* lblKakunin = nullptr;
    QWidget* pnlThumMain = nullptr; // thumbnail strip
    QWidget* pnlThumLeft = nullptr;
    QWidget* pnlThumb = nullptr; // holds the ten thumbnails
    std::array<QLabel*, 10> thumImages {}; // the ten thumbnail controls, slot 0 first
    QWidget* pnlThumRight = nullptr;
    QToolButton* sbtnLeft = nullptr; // "<1": ten back
    QToolButton* sbtnLeft2 = nullptr; // "<2": twenty back
    QToolButton* sbtnLeft3 = nullptr; // "<3": thirty back
    QToolButton* sbtnRight = nullptr; // "1>": ten forward
    QToolButton* sbtnRight2 = nullptr; // "2>": twenty forward
    QToolButton* sbtnRight3 = nullptr; // "3>": thirty forward
    QWidget* pnlLBX = nullptr; // list panel
    duofolio::ImageListBox* ListBox1 = nullptr; // the image list; its selection is the page
    QWidget* Panel1 = nullptr; // slideshow controls
    QWidget* Panel2 = nullptr;
    QCheckBox* Switch1 = nullptr; // slideshow on/off
    QLabel* lblSlide = nullptr; // slideshow interval text
    QWidget* Panel3 = nullptr;
    duofolio::TrackBar* tbrSlide = nullptr; // slideshow interval in seconds
    QSplitter* Splitter1 = nullptr; // between the list panel and the picture
    QWidget* pnlR = nullptr; // picture area
    duofolio::ImageViewer* ImageViewer1 = nullptr; // the picture

    // ---- actions, menus, dialogs, timer ----
    QAction* acAbout = nullptr;
    QAction* acFitOnOff = nullptr;
    QAction* acFitHabaTaka = nullptr;
    QAction* acThumExe = nullptr;
    QAction* acListView = nullptr;
    QAction* acRightOnOff = nullptr;
    QAction* acOpenFile = nullptr;
    QAction* acOpenFolda = nullptr;
    QMenu* PopupMenu1 = nullptr; // the list's menu
    QAction* pmnKanren = nullptr;
    QAction* archiveNaturalOrderItem = nullptr; // checked: archive lists in natural order
    QMenu* PopupMenu2 = nullptr; // the picture's menu
    QAction* pmMae = nullptr;
    QAction* pmnSaisyo = nullptr;
    QAction* pmn2PageMae = nullptr;
    QAction* pmn1pageMae = nullptr;
    QAction* pmTugi = nullptr;
    QAction* pmSubTugi1 = nullptr;
    QAction* pmSubTugi2 = nullptr;
    QAction* pmnSaigo = nullptr;
    QAction* MenuItem1 = nullptr;
    QAction* pmnOpenFile = nullptr;
    QAction* pmSubFileOpen = nullptr;
    QAction* pmSubFolda = nullptr;
    QAction* pmGazou = nullptr;
    QAction* pmnSave = nullptr;
    QAction* pmnCopy = nullptr;
    QAction* pmnGamenkanren = nullptr;
    QAction* pmnKabegami = nullptr;
    QAction* MenuItem2 = nullptr;
    QAction* pmnRLkirikae = nullptr;
    QAction* pmnFitOnOff = nullptr;
    QAction* pmnHata = nullptr;
    QAction* coverAloneItem = nullptr; // checked: the first page stands alone
    QAction* widePageAloneItem = nullptr; // checked: a page wider than tall stands alone
    QAction* fitWidthItem = nullptr; // checked: the spread's width fills the picture area
    QAction* pmnSlideOnOff = nullptr;
    QAction* MenuItem3 = nullptr;
    QAction* pmListView = nullptr;
    QAction* pmThumb = nullptr;
    QAction* pmnAbout = nullptr;
    duofolio::FileDialogService::Request OpenDialog1; // title "画像を開く"; filter set at start-up
    duofolio::FileDialogService::Request SaveDialog1; // default extension "jpg", file name "無題"
    QTimer* tmrSlide = nullptr; // slideshow tick

    // ---- setup: message boxes, settings file, start-up and open commands ----
    // The program's own path: the settings file is this path + ".ini" and the work folders lie
    // beside it. Empty (the default) means the running executable; tests point it elsewhere.
    QString exePath;
    bool myMesejBoxOk(const QString& moj); // myMesejBoxOk: OK box; true when answered OK
    bool myMesejBoxYesNo(const QString& moj); // myMesejBoxYesNo: Yes/No box, default No
    void iniYomu(); // iniYomu: read the settings file
    void iniKaku(); // iniKaku: write the settings file
    void FormCloseQuery(bool& canClose); // FormCloseQuery: the window is asked to close
    void FormShow(); // FormShow: start-up when the window is first shown
    void newFZacFileOpen(); // newFZacFileOpen: open FZFilMei by its kind
    void openFile(); // openFile: the open-file dialog
    void openFolda(); // openFolda: the folder picker
    void ImageViewer1DragOver(QDragMoveEvent* event); // ImageViewer1DragOver: accept file drags
    void ImageViewer1DragDrop(QDropEvent* event); // ImageViewer1DragDrop: open the dropped path
    void btnOpenMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);
    void acOpenFileExecute(); // acOpenFileExecute: open a file
    void acOpenFoldaExecute(); // acOpenFoldaExecute: open a folder
    // Opens a path as a drop does: a folder as a folder, anything else by newFZacFileOpen.
    void openPath(const QString& path, bool folder);

    // ---- books read: the store, resume, recent books, the next book at the end ----
    // The store of books read (books.sqlite beside the settings file), made at start-up, and
    // what keeps it up to date with the book shown.
    std::unique_ptr<duofolio::BookStore> bookStore;
    std::unique_ptr<duofolio::ReadingLog> readingLog;
    QAction* resumeItem = nullptr; // "続きから読む", checked: a book opens where it was left
    QAction* nextBookItem = nullptr; // "最後のページで次の本へ", checked: the folder's next book
    QMenu* recentBooksMenu = nullptr; // "最近開いた本": the books read last, newest first
    // Opens the store in `file` (beside the settings file); its notices go to the user.
    void openBookStore(const QString& file);
    void switchResume(); // the resume item was chosen
    void switchNextBook(); // the next-book item was chosen
    void fillRecentBooks(); // the recent books' menu is about to show
    void openRecentBook(const QString& path, bool folder);
    void clearRecentBooks(); // "履歴を消去", after an OK/Cancel question
    // With "最後のページで次の本へ": a turn past the end of the book opens the book beside it in
    // its folder (direction +1 the next, at its first spread; -1 the previous, at its last);
    // at either end of the folder a status note says so and nothing wraps.
    void turnToNeighbourBook(int direction);
    // On the last spread of a book (with the option on), the next book is made ready.
    void readNextBookAhead();
    std::unique_ptr<duofolio::NextBookAhead> nextBookAhead;
    // A turn into the next book that came while it was being made ready: the book it was
    // asked from, turned from once the next one is ready (if the reader is still there).
    QString mTurnIntoNextFrom;
    void turnIntoNextWhenReady();
    // A turn into the book beside this one: its first picture is painted as soon as it is set,
    // before the rest of the turn's work (the list's highlight, the old book's end).
    bool mPaintFirst = false;
    // A short note over the bottom of the picture, gone after a few seconds.
    QLabel* statusNote = nullptr;
    void showStatusNote(const QString& text);
    // Something about the store the user must be told (a damaged file set aside, writes that
    // fail): shown once nothing waits for pages.
    void showStoreNotice(const QString& text);

    // ---- language ----
    // "言語 / Language" in the picture's menu: the desktop's language, Japanese or English.
    QAction* languageItem = nullptr;
    QAction* languageAutoItem = nullptr;
    QAction* languageJapaneseItem = nullptr;
    QAction* languageEnglishItem = nullptr;
    // Speaks the language `setting` ("auto", "ja", "en") asks for from now on, every text of
    // the windows at once, and keeps the choice for the settings file.
    void chooseLanguage(const QString& setting);

    // ---- catalogue: folder listing and ZIP catalogue ----
    void listset(); // listset: list the images under folMei
    // filMeiFromZip: list the images in an archive. A ZIP archive's entries are checked behind
    // its first spread ("確認中 n/m" in lblKakunin); a RAR, 7z or tar archive is unpacked in one
    // pass behind it ("展開中 n/m"). A damaged entry met later cuts the list there.
    void filMeiFromZip(const QString& filmei);
    // Archive lists between archive order and natural order; the shown page stays selected.
    void switchArchiveOrder();

    // ---- display: composition, page loading, scale and modes ----
    // myBitmapZdraw: compose the page pair into bmapZ and show it
    void myBitmapZdraw(const QImage& bmapR, const QImage& bmapL, QImage& bmapZ);
    // gazoHyojFromList: show the spread at the selection (a page not read yet is waited for)
    void gazoHyojFromList();
    // Reads ahead around the spread shown, composing the neighbours the way it is shown.
    void readAroundShown();
    void myGazoHyoj(int ban); // myGazoHyoj: show a spread of a folder list
    void myListZipHyoji(int ban, const QString& ofilmei); // myListZipHyoji: of a ZIP list
    void bairituHyoj(); // bairituHyoj: refresh the zoom label
    void showPageNumber(int index); // the page number label for list index `index`
    void ListBox1Change(); // ListBox1Change: the selection changed
    void pnlRResized(); // pnlRResized: the picture area was resized
    void tbrBairituChange(); // tbrBairituChange: the zoom slider moved
    void tbrBairituMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);
    void fitOnOff(); // fitOnOff: switch fit
    void fitHabaTaka(); // fitHabaTaka: switch the arrangement W/H
    void rightOnOff(); // rightOnOff: cycle the page mode R/L/T
    void acFitOnOffExecute(); // acFitOnOffExecute
    void acFitHabaTakaExecute(); // acFitHabaTakaExecute
    void acRightOnOffExecute(); // acRightOnOffExecute
    // The pairing of the book shown: the cover alone, a wide page alone (the items' choice is
    // also the pairing new books start with). The spread holding the page shown is shown.
    void switchCoverAlone();
    void switchWidePageAlone();
    // The items show the pairing of the book shown.
    void showSpreadOptions(duofolio::SpreadOptions options);
    // Fit to width on or off: on, every spread shown fills the picture area's width, from its
    // top, and Up and Down scroll it (best fit goes off); off, scale 1.
    void switchFitWidth();
    void setFitWidth(bool on); // the state and its item, without a change of scale
    void ImageViewer1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);
    void ImageViewer1MouseMove(Qt::KeyboardModifiers shift, float x, float y);
    void ImageViewer1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);

    // ---- full screen ----
    // F11 and a double click on the picture switch full screen; Escape leaves it. In full
    // screen the picture fills the screen: the tool bar, the list, the thumbnail strip and the
    // status bars are hidden, and come back as they were on leaving; the pointer hides over the
    // picture after two seconds without moving. Keys, wheel and menus work as in the window.
    void switchFullScreen();
    void leaveFullScreen();
    bool inFullScreen() const { return mBeforeFullScreen.has_value(); }
    // The window's place and size to remember: the window's own, or in full screen the one it
    // had before.
    QRect placementToSave() const;

    // ---- input: navigation, command map, slideshow ----
    void pageMekuru(int pg, int sw); // pageMekuru: turn pg pages in direction sw, wrapping
    void wheelMekuru(Qt::KeyboardModifiers shif, int wheelDelt); // wheelMekuru: wheel turn or zoom
    void ImageViewer1MouseWheel(Qt::KeyboardModifiers shift, int wheelDelta);
    void tbrPageMouseWheel(Qt::KeyboardModifiers shift, int wheelDelta);
    void tbrPageChange(); // tbrPageChange: the page slider moved
    void showSelectionOnSlider(); // the page slider on the first page of the spread selected
    void btnMaeMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);
    void btnTugiMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);
    void pmnSaisyoClick(); // to the first image
    void pmn2PageMaeClick(); // two back
    void pmn1pageMaeClick(); // one back
    void pmSubTugi1Click(); // one forward
    void pmSubTugi2Click(); // two forward
    void pmnSaigoClick(); // to the last image
    // FormKeyDown: the window's key map; a consumed part is set to 0
    void FormKeyDown(quint16& key, QChar& keyChar, Qt::KeyboardModifiers shift);
    void ListBox1KeyDown(quint16& key, QChar& keyChar, Qt::KeyboardModifiers shift);
    void ListBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);
    void acListViewExecute(); // acListViewExecute: show or hide the list panel
    void acAboutExecute(); // acAboutExecute: show the About window
    void Switch1Switch(); // Switch1Switch: slideshow on or off
    void pmnSlideOnOffClick(); // pmnSlideOnOffClick: invert the slideshow switch
    void tbrSlideChange(); // tbrSlideChange: slideshow interval
    void tmrSlideTimer(); // tmrSlideTimer: slideshow tick
    // Flipping: while a page key auto-repeats (Left, Right; Up, Down in the list) or the page
    // slider is dragged, a change of the selection shows its spread only when it is ready
    // (PageModel::isReady) and skips it otherwise, never reading or waiting; the page model reads
    // ahead where the reader will be (PageModel::flipAhead). When the key is let go or the drag
    // ends, the spread at the selection is shown as any display shows it.
    enum class Flip { None, Keys, Slider };
    Flip flipping() const { return mFlip; }
    // installKeyMap: routes the keys of the focusable controls (list, buttons) through the map,
    // and the second press of a double click on "<" and ">" to their press handlers
    void installKeyMap();

    // ---- thumbs: thumbnail strip ----
    void CreateImageControl(); // CreateImageControl: the ten thumbnails
    void thumHajimeSet(); // thumHajimeSet: reset the strip for a new list
    void MyImageClick(QObject* sender); // MyImageClick: a thumbnail was clicked
    void ThumHyoj(); // ThumHyoj: show or hide the strip
    void ThumDraw(int ist); // ThumDraw: start a draw pass from list index ist
    void ThumMae(int zobun); // ThumMae: page the strip back
    void ThumTugi(int zobun); // ThumTugi: page the strip forward
    void sbtnLeftClick();
    void sbtnLeft2Click();
    void sbtnLeft3Click();
    void sbtnRightClick();
    void sbtnRight2Click();
    void sbtnRight3Click();
    void acThumExeExecute(); // acThumExeExecute: show or hide the strip

    // ---- export: save, copy, wallpaper, hand-off ----
    void myGazouCapture(int sOrC); // myGazouCapture: CaptureOperation 1 save, 2 copy, 3 wallpaper, 4 open
    QString getFilmeiNomi(const QString& s); // getFilmeiNomi: name without its last extension
    void pmnKanrenClick(); // pmnKanrenClick: open the selected entry with its program
    void listIpanKanrenOpen(int ban); // listIpanKanrenOpen: hand off a folder entry
    void listZipKanrenOpen(int ban, const QString& ofilmei); // listZipKanrenOpen: a ZIP entry
    void btnSaveClick();
    void btnCopyClick();
    void btnKanrenClick();
    void btnKabegamiClick();
    void pmnSaveClick();
    void pmnCopyClick();
    void pmnGamenkanrenClick();
    void pmnKabegamiClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A change of language sets every text again.
    void changeEvent(QEvent* event) override;
    // Key dispatch from the focused control to the window's key map (input area).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // The texts of the window's controls, menus and dialogs that follow the language.
    duofolio::LiveTexts mTexts;
    // The texts made from what is shown (page number, zoom, interval, progress), set again.
    void retranslateShown();
    QAction* letterAction(const char* name, const QString& letter, duofolio::LiveTexts::Text hint);
    QAction* submenu(QMenu* parent, const char* name, duofolio::LiveTexts::Text text);
    QAction* item(QMenu* menu, const char* name, duofolio::LiveTexts::Text text);
    void buildLanguageMenu();
    void showLanguageChoice();
    void buildToolBar();
    void buildBody();
    // The body's areas, each with its controls and their arrangement.
    void buildListPanel();
    void buildSlideshowControls();
    void buildPicture();
    void buildThumbnailStrip();
    QHBoxLayout* buildPageSlider();
    void buildCaptionBar();
    void buildActionsAndMenus();
    // Connects every control and action to its handler, area by area.
    void bindHandlers();
    void bindToolBar();
    void bindActions();
    void bindPicture();
    void bindListAndPageSlider();
    void bindSlideshow();
    void bindThumbnailPaging();
    void bindPopupMenus();
    // The spread at list index `ban`, read through the book's source, composed and shown
    // with its status row.
    void showSpread(int ban);
    // A page shown as the file it is, with no spread composed around it (a folder's page alone).
    void showPageAsItIs(int index);
    // The spread at `ban` shown from its composed picture (composed ahead, or kept when it
    // left the screen), its pages unread; false when there is none for the pages as they stand.
    bool showComposed(int ban, duofolio::PagePair pair, duofolio::PageMode mode);
    // The picture on screen goes back to the page model (kept for its place or as the spare).
    void takeShownOff();
    // ---- flipping (see Flip) ----
    Flip mFlip = Flip::None;
    int mFlipDirection = 0; // +1 forward through the list, -1 back
    QTimer* mFlipEnd = nullptr; // runs from a release that may be a repeat's until the flip ends
    // A press this soon after a release of a held page key is the key's repeat: X sends them
    // together, and the press is in by then even on a busy machine.
    static constexpr int kFlipReleaseGrace = 30; // ms
    // A key press or release: auto-repeat of a page key begins a flip, the key let go ends it.
    void followKeyRepeat(const QKeyEvent* event);
    void endFlip();
    // The selection changed while flipping: its spread shown when ready, the read ahead moved on.
    void flipTo();
    // A spread read ahead for the flip is ready: shown when the reader is on it (or the slider
    // moves), and the next one read ahead.
    void flipSpreadReady(int start);
    // Puts a ready spread on screen, reading and waiting for nothing; false when it is not ready.
    bool showFlipped(int start);
    // A new picture's place: its reading corner for the mode it is shown in, and fit.
    void placeNewPicture(duofolio::PageMode mode);
    // The plan changed under the spread on screen (sizes came): shown again when its pages
    // changed, else the read ahead follows.
    void followPlan();
    // Hands the page at `ban` to the program the desktop associates with it.
    void handOff(int ban);
    // The book at FZFilMei (a folder when `folder`), listed and its first spread shown (or the
    // spread mOpenHow asks for).
    void openBook(const QString& path, bool folder);
    // How the next openBook() opens its book; it takes it and leaves the default.
    struct OpenHow {
        QString atFile; // an image file the user named: with resume on, the book opens there
        bool atLastSpread = false; // the previous book, entered by a turn back from the first spread
        std::shared_ptr<duofolio::PreparedBook> prepared; // the book, listed and read ahead
    };
    OpenHow mOpenHow;
    // Where the book just listed opens, and with which page mode, arrangement and fit.
    int startOf(const duofolio::PageSource& source, const OpenHow& how);
    void showLook(duofolio::PageMode mode, duofolio::Arrangement arrangement, bool fit);
    bool mResumedFit = false; // the book just opened was resumed with fit on
    // What full screen hid, and the window's place and state before it.
    struct Layout {
        QRect frame; // the frame's place and the client area's size, as placementToSave gives
        bool maximized = false;
        QList<int> splitter; // the list's and the picture's widths
        bool list = false, thumbs = false;
    };
    std::optional<Layout> mBeforeFullScreen;
    QTimer* mPointerTimer = nullptr; // hides the pointer over the picture when it rests
    QShortcut* mLeaveFullScreen = nullptr; // Escape, while in full screen
    void buildFullScreen();
    QStringList mStoreNotices; // waiting to be shown
    QTimer* mStatusNoteTimer = nullptr;

    bool mShown = false;
    int mPageNumberShown = -1; // the list index lblGazoban shows; -1: none
    duofolio::PageMode mComposing
        = duofolio::PageMode(0); // the mode a spread is composed in now; 0: st.pageMode
    struct ShownPages {
        duofolio::PagePair pair;
        duofolio::PageMode mode = duofolio::kModeR;
    } mShownSpread; // the spread on screen
    int mShownStart = -1; // the index the spread on screen begins at
    std::unique_ptr<duofolio::FormBookView> mBookView; // what the book controller sees of this window
};

extern TForm1* Form1;
