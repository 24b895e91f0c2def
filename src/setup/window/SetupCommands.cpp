// SPDX-License-Identifier: MIT
// The main window's message boxes, settings file, start-up and open commands.
#include "app/AppEntry.h"
#include "catalogue/ArchiveUnpacker.h"
#include "display/PageModel.h"
#include "platform/Services.h"
#include "setup/FormPlacement.h"
#include "setup/IniFile.h"
#include "setup/StartupRules.h"
#include "setup/UiLanguage.h"
#include "ui/ErrorGuard.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"
#include "ui/TForm3.h"
#include "ui/TrackBar.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <QWindow>

using duofolio::DialogService;
using duofolio::Services;
using duofolio::StartupRules;

namespace {

const QString kForm = QStringLiteral("form");
const QString kFilOrZip = QStringLiteral("filOrZip");
const QString kFZFilMei = QStringLiteral("FZFilMei");
// The memory for decoded pages, in MiB; read only (missing: sized from the machine's memory).
const QString kCache = QStringLiteral("cache");
const QString kBudgetMiB = QStringLiteral("budgetMiB");
constexpr int kAutomaticBudget = -1;
const QString kList = QStringLiteral("list");
const QString kArchiveNaturalOrder = QStringLiteral("archiveNaturalOrder");
// The largest page unpacked from a RAR, 7z or tar archive, in MiB; read only.
const QString kSpread = QStringLiteral("spread");
const QString kCoverAlone = QStringLiteral("coverAlone");
const QString kWidePageAlone = QStringLiteral("widePageAlone");

const QString kView = QStringLiteral("view");
const QString kFitWidth = QStringLiteral("fitWidth");

const QString kArchive = QStringLiteral("archive");
const QString kMaxEntryMiB = QStringLiteral("maxEntryMiB");
constexpr int kDefaultMaxEntryMiB = 1024;

QString programPath(const TForm1& form)
{
    return form.exePath.isEmpty() ? QCoreApplication::applicationFilePath() : form.exePath;
}

QString iniPath(const TForm1& form)
{
    return form.st.places.settingsPath(programPath(form));
}

// Puts the window's frame, title bar included, at topLeft: where pos() says the window is, and
// so what the close saves. Before the window is first mapped the window manager has not told
// the frame's size, and move() alone would put the client area there, a title bar lower than
// the frame was: the window would climb by its title bar at every start.
void placeFrame(QWidget& window, QPoint topLeft)
{
    window.move(topLeft);
    if (QWindow* handle = window.windowHandle())
        handle->setFramePosition(topLeft);
}

// The window placement check on the displays as Qt lists them.
void clampFormPos(TForm1& form)
{
    QList<QRect> workAreas;
    for (const QScreen* screen : QGuiApplication::screens())
        workAreas << screen->availableGeometry();
    placeFrame(form, duofolio::clampFormPos(workAreas, QRect(form.pos(), form.size())));
}

// The folder open, shared by the start-up, the folder picker and a folder drop; FZFilMei
// already holds the folder.
void openFolder(TForm1& form, const QString& folder)
{
    form.ListBox1->clear();
    form.thumHajimeSet();
    form.st.folMei = folder;
    form.st.filOrZip = duofolio::kFolder;
    form.listset();
    form.tbrPage->setMax(form.ListBox1->count() - 1);
}

// The first local file named by dragged data as it came (a folder may end in "/"), or an
// empty text.
QString firstDroppedName(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return {};
    return data->urls().first().toLocalFile();
}

QString withoutTrailingSeparators(QString path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

bool TForm1::myMesejBoxOk(const QString& moj)
{
    DialogService* dialog = Services::dialog();
    if (!dialog)
        return false;
    return dialog->messageDialog(DialogService::Confirmation, moj, QMessageBox::Ok, QMessageBox::Ok)
        == QMessageBox::Ok;
}

bool TForm1::myMesejBoxYesNo(const QString& moj)
{
    DialogService* dialog = Services::dialog();
    if (!dialog)
        return false;
    return dialog->messageDialog(
               DialogService::Confirmation, moj, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void TForm1::iniYomu()
{
    duofolio::IniFile ini(iniPath(*this));
    st.openOnStart = false;
    // First, so that the boxes of the start speak the language chosen.
    chooseLanguage(duofolio::UiLanguage::read(ini));
    const int top = ini.readInteger(kForm, "top", 10);
    const int left = ini.readInteger(kForm, "left", 10);
    const int height = ini.readInteger(kForm, "height", 500);
    const int width = ini.readInteger(kForm, "width", 800);
    resize(width, height);
    placeFrame(*this, QPoint(left, top));
    pages->setCacheBudgetSetting(ini.readInteger(kCache, kBudgetMiB, kAutomaticBudget));
    st.filOrZip = ini.readInteger(kFilOrZip, kFilOrZip, 0);
    st.FZFilMei = ini.readString(kFilOrZip, kFZFilMei);
    st.archiveNaturalOrder = ini.readInteger(kList, kArchiveNaturalOrder, 0) != 0;
    const int maxEntryMiB = ini.readInteger(kArchive, kMaxEntryMiB, kDefaultMaxEntryMiB);
    st.archiveMaxEntryBytes = qint64(maxEntryMiB > 0 ? maxEntryMiB : kDefaultMaxEntryMiB) << 20;
    archiveNaturalOrderItem->setChecked(st.archiveNaturalOrder);
    st.reading = duofolio::ReadingOptions::read(ini);
    resumeItem->setChecked(st.reading.resume);
    nextBookItem->setChecked(st.reading.nextBook);
    // The pairing new books start with.
    st.spreadDefaults.coverAlone = ini.readInteger(kSpread, kCoverAlone, 0) != 0;
    st.spreadDefaults.widePageAlone = ini.readInteger(kSpread, kWidePageAlone, 0) != 0;
    showSpreadOptions(st.spreadDefaults);
    setFitWidth(ini.readInteger(kView, kFitWidth, 0) != 0);
    const StartupRules::Remembered remembered = StartupRules::remembered(st.filOrZip, st.FZFilMei);
    if (remembered.openOnStart)
        st.openOnStart = true;
    if (!remembered.notice.isEmpty())
        myMesejBoxOk(remembered.notice);
    clampFormPos(*this);
}

void TForm1::iniKaku()
{
    // One replace of the file for all its keys: a failure on the way (a value the file cannot
    // hold, a full disk) leaves the old file whole rather than a new placement and kind beside
    // the old path.
    duofolio::IniFile ini(iniPath(*this));
    ini.beginEdit();
    // The frame's place (pos()), where the start puts the frame again; the client area's size.
    // In full screen, the place the window had before.
    const QRect placed = placementToSave();
    ini.writeInteger(kForm, "top", placed.y());
    ini.writeInteger(kForm, "left", placed.x());
    ini.writeInteger(kForm, "height", placed.height());
    ini.writeInteger(kForm, "width", placed.width());
    ini.writeInteger(kFilOrZip, kFilOrZip, st.filOrZip);
    ini.writeString(kFilOrZip, kFZFilMei, st.FZFilMei);
    ini.writeInteger(kList, kArchiveNaturalOrder, st.archiveNaturalOrder ? 1 : 0);
    st.reading.write(ini);
    ini.writeInteger(kSpread, kCoverAlone, st.spreadDefaults.coverAlone ? 1 : 0);
    ini.writeInteger(kSpread, kWidePageAlone, st.spreadDefaults.widePageAlone ? 1 : 0);
    ini.writeInteger(kView, kFitWidth, st.fitWidth ? 1 : 0);
    duofolio::UiLanguage::write(ini, st.uiLanguage);
    ini.commit();
}

void TForm1::FormCloseQuery(bool&)
{
    // A settings file that cannot be written is reported, and the window closes all the same:
    // a close request is never refused.
    duofolio::guardCall([this] { iniKaku(); });
}

void TForm1::FormShow()
{
    st.habaTaka = duofolio::kArrangeW;
    st.pageMode = duofolio::kModeR;
    st.pageStep = 2;
    st.fitOn = false;
    st.maskList = duofolio::buildMaskList();
    OpenDialog1.filter = duofolio::buildOpenFilter();
    OpenDialog1.filterIndex = 1;
    SaveDialog1.filter = QStringLiteral("jpg|*.jpg|png|*.png");
    st.filOrZip = duofolio::kFileAndFolder;
    st.appDir = StartupRules::folderOf(programPath(*this));
    // Where the settings file and the work folders go is decided here, once: beside the
    // program, or for an installed program the user's own folders, made private to the user.
    st.places = duofolio::WorkPlaces::decide(programPath(*this),
        duofolio::WorkPlaces::Environment::fromProcess(), duofolio::WorkPlaces::canWriteFolder);
    st.places.makeFolders();
    // The private folders of unpacked archives left by a viewer that did not close (a crash).
    // One that cannot be removed does not stop the start.
    try {
        duofolio::ArchiveUnpacker::removeLeftovers(st.places.tempFolder(st.appDir));
    } catch (const duofolio::Error&) {
    }
    if (Form3)
        Form3->showWorkPlaces(
            iniPath(*this), st.places.tempFolder(st.appDir), st.places.gazoFolder(st.appDir));
    // The books read lie beside the settings file; the store opens on a thread of its own.
    if (!bookStore)
        openBookStore(st.places.bookStorePath(programPath(*this)));
    mTexts.bind(this, &QWidget::setWindowTitle, [] { return duofolio::mainWindowTitle(); });
    iniYomu();
    // The window takes the size it starts with (placed, the thumbnail strip hidden) before the
    // start path is shown: a later change of the picture area's size would load and display
    // the first spread a second time.
    thumHajimeSet();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // A failure while opening the start path is reported once the strip and the scale are set
    // up, which every later command needs.
    std::exception_ptr failure;
    try {
        const StartupRules::Decision d
            = StartupRules::decide(args, QDir::currentPath(), st.filOrZip, st.FZFilMei, st.openOnStart);
        st.filOrZip = d.filOrZip;
        st.FZFilMei = d.FZFilMei;
        st.openOnStart = d.openOnStart;
        if (!d.notice.isEmpty())
            myMesejBoxOk(d.notice);
        if (d.action == StartupRules::Decision::OpenFile) {
            // An image file named on the command line is where its folder opens (with resume
            // on); the path reopened from the settings resumes its book.
            if (args.size() == 1)
                mOpenHow.atFile = st.FZFilMei;
            newFZacFileOpen();
        } else if (d.action == StartupRules::Decision::OpenFolder)
            openFolder(*this, st.FZFilMei);
    } catch (...) {
        failure = std::current_exception();
    }
    thumHajimeSet();
    CreateImageControl();
    st.listOn = true;
    // The zoom slider's start value is no scale of the user's: fit to width, as the settings
    // file has it, stays on for the spread shown.
    const bool fitWidth = st.fitWidth;
    tbrBairitu->setValue(1);
    // The scale 1 just set turned fit off: a book resumed with fit on gets it back; otherwise
    // fit to width, as the settings file has it, comes back.
    if (mResumedFit && !st.fitOn) {
        fitOnOff();
    } else if (fitWidth && !st.fitWidth) {
        setFitWidth(true);
        placeNewPicture(mShownSpread.mode);
        bairituHyoj();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TForm1::newFZacFileOpen()
{
    st.folMei = StartupRules::folderOf(st.FZFilMei);
    st.filOrZip = StartupRules::fileKindOf(st.FZFilMei);
    // The book of the path: an archive's pictures, or an image file's folder tree.
    st.subDirs = true;
    openBook(st.FZFilMei, false);
    tbrPage->setMax(ListBox1->count() - 1);
}

void TForm1::openFile()
{
    duofolio::FileDialogService* dialogs = Services::fileDialog();
    if (!dialogs)
        return;
    duofolio::FileDialogService::Request request = OpenDialog1;
    request.filterIndex = 1; // "ALL" first, so every file shows
    const QString chosen = dialogs->openFile(request).path;
    if (chosen.isEmpty())
        return;
    ListBox1->clear();
    thumHajimeSet();
    st.FZFilMei = QFileInfo(chosen).absoluteFilePath();
    mOpenHow.atFile = st.FZFilMei;
    newFZacFileOpen();
}

void TForm1::openFolda()
{
    duofolio::FileDialogService* dialogs = Services::fileDialog();
    if (!dialogs)
        return;
    const QString folder = dialogs->pickFolder(tr("フォルダを選択"), QString());
    if (folder.isEmpty())
        return;
    st.FZFilMei = folder;
    openFolder(*this, folder);
}

void TForm1::ImageViewer1DragOver(QDragMoveEvent* event)
{
    // A drop comes through while the window waits for an archive's pages, when clicks and keys
    // do not: it ends the wait, as a new open does.
    if (firstDroppedName(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TForm1::ImageViewer1DragDrop(QDropEvent* event)
{
    const QString dropped = firstDroppedName(event->mimeData());
    if (dropped.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Classified before the trailing "/" goes: "vol.1/" is a folder, "vol.1" a file.
    const bool folder = StartupRules::namesFolder(dropped);
    const QString name = withoutTrailingSeparators(dropped);
    if (!folder)
        mOpenHow.atFile = name;
    openPath(name, folder);
}

void TForm1::openPath(const QString& path, bool folder)
{
    st.FZFilMei = path;
    if (folder) {
        openFolder(*this, path);
        return;
    }
    ListBox1->clear();
    thumHajimeSet();
    newFZacFileOpen();
}

void TForm1::btnOpenMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, float, float)
{
    const Qt::MouseButtons held = QGuiApplication::mouseButtons() | button;
    if (held & Qt::LeftButton)
        openFile();
    else if (held & Qt::RightButton)
        openFolda();
}

void TForm1::acOpenFileExecute()
{
    openFile();
}

void TForm1::acOpenFoldaExecute()
{
    openFolda();
}
