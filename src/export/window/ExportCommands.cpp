// SPDX-License-Identifier: MIT
// The main window's export routines: save, copy, wallpaper, open with the associated program,
// and the hand-off of the selected list entry.
#include "base/Error.h"
#include "catalogue/ZipReader.h"
#include "display/PageModel.h"
#include "display/window/ImageViewer.h"
#include "export/CaptureOperation.h"
#include "export/PictureFile.h"
#include "export/SaveName.h"
#include "export/ZipHandOff.h"
#include "platform/Services.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"

#include <QFile>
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
            myMesejBoxOk(QStringLiteral("画像をクリップボードへコピーしました"));
        }
        break;
    case kCaptureWallpaper: {
        if (!myMesejBoxYesNo(QStringLiteral("この画像を壁紙にセットしますが，いいですか？")))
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
    if (ListBox1->count() == 0 || ListBox1->itemIndex() < 0)
        return;
    st.gazoBan = ListBox1->itemIndex();
    if (st.filOrZip == kZipArchive)
        listZipKanrenOpen(st.gazoBan, st.FZFilMei);
    else if (st.filOrZip == kPackedArchive)
        handOffUnpackedPage(st.gazoBan);
    else
        listIpanKanrenOpen(st.gazoBan);
}

void TForm1::listIpanKanrenOpen(int ban)
{
    openWithShell(ListBox1->item(ban));
}

void TForm1::listZipKanrenOpen(int ban, const QString& ofilmei)
{
    ZipReader reader; // closed when it goes, also on failure
    reader.open(ofilmei);
    const QString entryName = ListBox1->item(ban);
    const QString folder = st.places.gazoFolder(st.appDir);
    makeFolder(folder);
    const QString target = zipHandOffPath(folder, entryName);
    {
        const std::unique_ptr<QIODevice> stream = reader.openStream(entryName);
        copyStreamToFile(*stream, target);
    }
    openWithShell(target);
}

void TForm1::handOffUnpackedPage(int ban)
{
    // Handed over as a ZIP entry is, through a copy in GAZO: the kept copy stays ours, so what
    // the other program does to its file never shows as a page of the list.
    if (!waitForUnpackedPages(ban, false))
        return; // the pass ended before the page: its end cuts the list
    const QString entryName = ListBox1->item(ban);
    const QString keptCopy = pages->fileOf(ban);
    if (keptCopy.isEmpty())
        throw Error(QStringLiteral("展開した画像がありません: %1").arg(entryName));
    QFile source(keptCopy);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("ファイルを開けません: %1\r\n%2").arg(keptCopy, source.errorString()));
    const QString folder = st.places.gazoFolder(st.appDir);
    makeFolder(folder);
    const QString target = zipHandOffPath(folder, entryName);
    copyStreamToFile(source, target);
    source.close();
    openWithShell(target);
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
