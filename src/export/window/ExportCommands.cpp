// SPDX-License-Identifier: MIT
// The main window's export routines: save, copy, wallpaper, open with the associated program,
// and the hand-off of the selected list entry.
#include "base/Error.h"
#include "display/PageModel.h"
#include "display/window/ImageViewer.h"
#include "export/CaptureOperation.h"
#include "export/PictureFile.h"
#include "export/SaveName.h"
#include "export/ZipHandOff.h"
#include "platform/Services.h"
#include "setup/BookController.h"
#include "ui/TForm1.h"

#include <QLineEdit>

using namespace duofolio;

namespace {

void openWithShell(const QString& path)
{
    if (ShellService* shell = Services::shell())
        shell->openFile(path);
}

// Writes the picture into the GAZO folder (made when missing) and returns the file's path.
QString saveToGazo(const QImage& picture, const QString& folder, const QString& fileName)
{
    makeFolder(folder);
    const QString path = folder + QLatin1Char('/') + fileName;
    savePicture(picture, path);
    return path;
}

} // namespace

void TForm1::myGazouCapture(int sOrC)
{
    const QImage picture = ImageViewer1->bitmap();
    // With nothing shown there is nothing to take out: no dialog, no question, and no report
    // of a copy or a file that was never made.
    if (picture.isNull())
        return;
    switch (sOrC) {
    case kCaptureSave: {
        FileDialogService* dialog = Services::fileDialog();
        if (!dialog)
            return;
        SaveDialog1.fileName = saveProposal(edFilmei->text());
        const FileDialogService::Answer answer = dialog->saveFile(SaveDialog1);
        if (answer.path.isEmpty())
            return;
        if (answer.filterIndex > 0)
            SaveDialog1.filterIndex = answer.filterIndex;
        savePicture(picture, answer.path);
        break;
    }
    case kCaptureCopy:
        if (ClipboardService* clipboard = Services::clipboard()) {
            clipboard->setImage(picture);
            myMesejBoxOk(tr("画像をクリップボードへコピーしました"));
        }
        break;
    case kCaptureWallpaper: {
        if (!myMesejBoxYesNo(tr("この画像を壁紙にセットしますが，いいですか？")))
            return;
        const QString path = saveToGazo(picture, st.places.gazoFolder(st.appDir), kKabegamiFileName);
        if (WallpaperService* wallpaper = Services::wallpaper())
            wallpaper->setWallpaper(path);
        break;
    }
    case kCaptureOpen: {
        openWithShell(saveToGazo(picture, st.places.gazoFolder(st.appDir), kKanrenFileName));
        break;
    }
    default:
        break;
    }
}

QString TForm1::getFilmeiNomi(const QString& s)
{
    return duofolio::getFilmeiNomi(s);
}

void TForm1::pmnKanrenClick()
{
    if (pages->count() == 0 || pages->selected() < 0)
        return;
    st.gazoBan = pages->selected();
    handOff(st.gazoBan);
}

void TForm1::listIpanKanrenOpen(int ban)
{
    handOff(ban);
}

void TForm1::listZipKanrenOpen(int ban, const QString&)
{
    handOff(ban); // the list's book is the archive
}

void TForm1::handOff(int ban)
{
    // The page is waited for while an unpacking pass has not kept it yet; the book is opened
    // again when it changed on disk. Its source gives the file: a folder's own, or a copy in
    // GAZO of an archive's page (so the other program never changes the page the list shows).
    if (!book->waitForPages({ ban }))
        return; // the work ended before the page: its end cuts the list
    pages->refresh();
    const QString file = pages->source().fileForOtherProgram(pages->refOf(ban), st.places.gazoFolder(st.appDir));
    openWithShell(file);
}

void TForm1::btnSaveClick()
{
    myGazouCapture(kCaptureSave);
}
void TForm1::btnCopyClick()
{
    myGazouCapture(kCaptureCopy);
}
void TForm1::btnKanrenClick()
{
    myGazouCapture(kCaptureOpen);
}
void TForm1::btnKabegamiClick()
{
    myGazouCapture(kCaptureWallpaper);
}
void TForm1::pmnSaveClick()
{
    myGazouCapture(kCaptureSave);
}
void TForm1::pmnCopyClick()
{
    myGazouCapture(kCaptureCopy);
}
void TForm1::pmnGamenkanrenClick()
{
    myGazouCapture(kCaptureOpen);
}
void TForm1::pmnKabegamiClick()
{
    myGazouCapture(kCaptureWallpaper);
}
