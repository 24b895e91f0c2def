// SPDX-License-Identifier: MIT
// The catalogue's routines of the main window: they fill ListBox1 from a folder or an archive.
#include "base/Error.h"
#include "catalogue/ArchiveUnpacker.h"
#include "catalogue/FolderWalker.h"
#include "catalogue/NaturalOrder.h"
#include "catalogue/ZipCatalogue.h"
#include "catalogue/ZipCheck.h"
#include "catalogue/ZipReader.h"
#include "display/PageModel.h"
#include "display/StatusText.h"
#include "display/window/ImageViewer.h"
#include "ui/ErrorGuard.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

using duofolio::ZipCatalogue;
using duofolio::ZipCheck;

namespace {

// An archive's check running behind its list, and what the list needs when the check ends.
class ZipKakunin : public QObject {
public:
    ZipKakunin(TForm1* form, std::shared_ptr<const duofolio::ZipReader> reader, const QString& tempFolder)
        : QObject(form)
        , check(new ZipCheck(std::move(reader), tempFolder, this))
    {
    }

    ZipCheck* check;
    ZipCatalogue::Listing listing;
    QString captionBefore;
    // What the window showed before the archive was opened. A damaged entry that cuts the
    // list before the page the user has gone to leaves the window as a failed open leaves it:
    // the earlier picture and status row, nothing selected.
    QImage picture;
    float scale = 1.0f;
    QString gazoban, filSaiz, filmei, filmeiHint, bairitu;
    double pageMax = 0, pageValue = 0;
    int gazoBan = 0;
};

// The entries of an archive as the list shows them: in archive order, or in natural order
// when the user chose it.
QStringList inShownOrder(QStringList archiveItems, bool natural)
{
    if (natural)
        duofolio::NaturalOrder::sort(archiveItems);
    return archiveItems;
}

// The item shown beside item `index` in a two-page spread: the next one, or past the last
// page the first.
QString spreadPartner(const QStringList& items, int index)
{
    return items.value(index >= items.size() - 1 ? 0 : index + 1);
}

void setPageSlider(duofolio::TrackBar& slider, double max, double value)
{
    slider.setTag(1); // moving the slider here selects nothing
    slider.setMax(max);
    slider.setValue(value);
    slider.setTag(0);
}

// How often the unpacking's progress is shown.
constexpr int kUnpackProgressMs = 100;

// "展開中 n%": the share of the archive's bytes read so far.
QString unpackingText(qint64 bytesRead, qint64 archiveSize)
{
    const qint64 percent = archiveSize > 0 ? std::clamp<qint64>(bytesRead * 100 / archiveSize, 0, 100) : 0;
    return QStringLiteral("展開中 %1%").arg(percent);
}

// Runs the unpacking pass on a worker thread. Meanwhile the window repaints and its timers run,
// but user input waits until the pass is over; the label counts the bytes read. Returns the
// pass's failure, or null.
std::exception_ptr unpackOnWorker(duofolio::ArchiveUnpacker& unpacker, QLabel& label)
{
    std::atomic<qint64> bytesRead { 0 }, archiveSize { 0 };
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            unpacker.run([&](const duofolio::ArchiveUnpacker::Progress& progress) {
                archiveSize = progress.archiveSize;
                bytesRead = progress.bytesRead;
            });
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(kUnpackProgressMs);
    QObject::connect(&tick, &QTimer::timeout, &label,
        [&] { label.setText(unpackingText(bytesRead.load(), archiveSize.load())); });
    label.setText(unpackingText(0, 0));
    label.show();
    worker->start();
    tick.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!worker->isFinished())
        unpacker.cancel(); // the application is quitting: the pass stops at its next block
    worker->wait();
    label.hide();
    return failure;
}

} // namespace

void TForm1::listset()
{
    zipKakuninTomeru();
    ListBox1->clear();
    dropUnpackedArchive();
    st.archiveItems.clear();
    lblCaption->setText(st.folMei);
    st.subDirs = true;
    st.fileArray = duofolio::FolderWalker::listFiles(st.folMei, st.maskList, st.subDirs);
    ListBox1->setItems(st.fileArray);
    st.gazoBan = 0;
    ListBox1->setItemIndex(st.gazoBan);
}

void TForm1::filMeiFromZip(const QString& filmei)
{
    zipKakuninTomeru();
    ListBox1->clear();
    dropUnpackedArchive();
    st.archiveItems.clear();
    const QString tempFolder = st.places.tempFolder(st.appDir);
    auto reader = std::make_shared<duofolio::ZipReader>();
    reader->open(filmei);

    // The list comes from the central directory at once; the entries are checked in the
    // background, in archive order, and the first spread waits only for its own entries and
    // those before them.
    auto run = std::make_unique<ZipKakunin>(this, reader, tempFolder);
    run->listing = ZipCatalogue::list(*reader);
    run->captionBefore = lblCaption->text();
    run->picture = ImageViewer1->bitmap();
    run->scale = ImageViewer1->bitmapScale();
    run->gazoban = lblGazoban->text();
    run->filSaiz = lblFilSaiz->text();
    run->filmei = edFilmei->text();
    run->filmeiHint = edFilmei->toolTip();
    run->bairitu = lblBairitu->text();
    run->pageMax = tbrPage->maximum();
    run->pageValue = tbrPage->value();
    run->gazoBan = st.gazoBan;
    ZipCheck& check = *run->check;
    check.start();
    const int items = int(run->listing.items.size());
    const int firstPages = items == 0 ? 0 : (st.pageMode == duofolio::kModeT || items == 1 ? 1 : 2);
    if (!check.waitFor(run->listing.entriesFor(firstPages))) {
        // Damaged before the first spread: the list stops there, as a failed build leaves it.
        st.archiveItems = run->listing.items.mid(0, run->listing.itemsWithin(check.checked()));
        ListBox1->setItems(inShownOrder(st.archiveItems, st.archiveNaturalOrder));
        if (!check.lastCopyPath().isEmpty())
            lblCaption->setText(check.lastCopyPath());
        throw duofolio::Error(check.error());
    }
    st.archiveItems = run->listing.items;
    ListBox1->setItems(inShownOrder(st.archiveItems, st.archiveNaturalOrder));
    if (reader->count() > 0) {
        // The caption the whole build leaves: the last entry's copy path (a name that cannot be
        // one fails the check, which then sets the caption).
        try {
            lblCaption->setText(ZipCatalogue::copyPathOf(*reader, reader->count() - 1, tempFolder));
        } catch (const duofolio::Error&) {
        }
    }
    if (!check.isFinished() || check.failedEntry() >= 0) {
        connect(&check, &ZipCheck::progressed, this,
            [this](int checked, int count) { duofolio::guardCall([&] { zipKakuninHyoj(checked, count); }); });
        connect(&check, &ZipCheck::finished, this,
            [this] { duofolio::guardCall([this] { zipKakuninOwari(); }); });
        zipKakuninHyoj(check.checked(), check.count());
        lblKakunin->show();
        mZipKakunin = run.release();
    }
    st.gazoBan = 0;
    ListBox1->setItemIndex(st.gazoBan);
}

void TForm1::zipKakuninHyoj(int checked, int count)
{
    lblKakunin->setText(QStringLiteral("確認中 %1/%2").arg(checked).arg(count));
}

void TForm1::zipKakuninOwari()
{
    auto* run = static_cast<ZipKakunin*>(mZipKakunin);
    if (!run || !run->check->isFinished())
        return;
    mZipKakunin = nullptr;
    lblKakunin->hide();
    run->deleteLater(); // its signal is being delivered
    const int failed = run->check->failedEntry();
    if (failed < 0)
        return; // every entry is sound: the list stands as listed

    // The list is cut at the damaged entry, keeping the items before it, and the caption
    // names the last sound entry's copy, as when the build stops there.
    const int keep = run->listing.itemsWithin(failed);
    const int shown = ListBox1->itemIndex();
    st.archiveItems = run->listing.items.mid(0, keep);
    const QStringList shownItems = inShownOrder(st.archiveItems, st.archiveNaturalOrder);
    // Where the page shown stands in the cut list (in natural order it may have moved).
    int index = -1;
    if (shown >= 0)
        index = st.archiveNaturalOrder ? int(shownItems.indexOf(ListBox1->item(shown)))
                                       : (shown < keep ? shown : -1);
    const bool kept = index >= 0;
    // The cut may take away the page shown beside the selected one (in natural order, a page
    // listed after the damaged entry may stand next to it): then the spread is shown again.
    const bool partnerChanged = kept && st.pageMode != duofolio::kModeT
        && spreadPartner(ListBox1->items(), shown) != spreadPartner(shownItems, index);
    {
        const QSignalBlocker quiet(ListBox1); // the page shown stays; nothing is displayed again
        ListBox1->setItems(shownItems);
        if (kept)
            ListBox1->setItemIndex(index);
    }
    lblCaption->setText(failed > 0 ? run->check->lastCopyPath() : run->captionBefore);
    if (kept) {
        st.gazoBan = index;
        setPageSlider(*tbrPage, keep - 1, index);
        lblGazoban->setText(duofolio::pageNumberText(index));
        if (partnerChanged) // its own failure has its own box; the cut's error follows
            duofolio::guardCall([this] { gazoHyojFromList(); });
        if (st.thumOn)
            ThumDraw(st.thumStart);
        else
            st.thumDirty = true;
    } else {
        // The page the user had gone to is cut away: the window is left as the failed open
        // would have left it.
        ImageViewer1->setBitmap(run->picture);
        ImageViewer1->setBitmapScale(run->scale);
        lblGazoban->setText(run->gazoban);
        lblFilSaiz->setText(run->filSaiz);
        edFilmei->setText(run->filmei);
        edFilmei->setToolTip(run->filmeiHint);
        lblBairitu->setText(run->bairitu);
        setPageSlider(*tbrPage, run->pageMax, run->pageValue);
        st.gazoBan = run->gazoBan;
        thumHajimeSet();
    }
    throw duofolio::Error(run->check->error());
}

void TForm1::zipKakuninTomeru()
{
    if (!mZipKakunin)
        return;
    auto* run = static_cast<ZipKakunin*>(mZipKakunin);
    mZipKakunin = nullptr;
    run->check->cancel();
    lblKakunin->hide();
    delete run; // waits for the workers, each at most one entry's piece away from stopping
}

void TForm1::openPackedArchive(const QString& path)
{
    if (mRunningPass)
        return; // one pass at a time: the window takes no input while it runs
    zipKakuninTomeru();
    ListBox1->clear();
    dropUnpackedArchive(); // the previous archive's copies go before the new ones are written
    st.archiveItems.clear();
    auto unpacker = std::make_unique<duofolio::ArchiveUnpacker>(path, st.places.tempFolder(st.appDir));
    mRunningPass = unpacker.get();
    mPassAbandoned = false;
    std::exception_ptr failure;
    try {
        failure = unpackOnWorker(*unpacker, *lblKakunin);
    } catch (...) {
        failure = std::current_exception();
    }
    mRunningPass = nullptr;
    if (mPassAbandoned)
        return; // the window closed meanwhile: the copies go, nothing is reported

    const std::vector<duofolio::UnpackedPage>& kept = unpacker->pages();
    if (kept.empty()) {
        // Nothing to list: the window stays as a failed open leaves it.
        if (failure)
            std::rethrow_exception(failure);
        return;
    }
    QStringList names, files;
    names.reserve(qsizetype(kept.size()));
    files.reserve(qsizetype(kept.size()));
    for (const duofolio::UnpackedPage& page : kept) {
        names << page.name;
        files << page.file;
    }
    mUnpacker = std::move(unpacker); // the copies live as long as their list
    pages->useKeptPages(path, names, files);
    st.archiveItems = names;
    ListBox1->setItems(inShownOrder(st.archiveItems, st.archiveNaturalOrder));
    // The caption a ZIP list's build leaves: the last page's copy.
    lblCaption->setText(files.last());
    if (!failure) {
        st.gazoBan = 0;
        ListBox1->setItemIndex(st.gazoBan);
        return;
    }
    // The pass failed: the list is cut where it failed, as a damaged ZIP's is. Its first
    // spread shows when the pages before the failure make it whole.
    const int firstPages = st.pageMode == duofolio::kModeT ? 1 : 2;
    if (names.size() >= firstPages) {
        st.gazoBan = 0;
        setPageSlider(*tbrPage, ListBox1->count() - 1, 0);
        ListBox1->setItemIndex(st.gazoBan);
        lblCaption->setText(files.last()); // as a ZIP list cut after its first spread leaves it
    }
    std::rethrow_exception(failure);
}

void TForm1::dropUnpackedArchive()
{
    if (!mUnpacker)
        return;
    if (pages->source().kind == duofolio::PageSource::Kept)
        pages->useKeptPages({}, {}, {});
    mUnpacker.reset();
}

void TForm1::switchArchiveOrder()
{
    st.archiveNaturalOrder = !st.archiveNaturalOrder;
    archiveNaturalOrderItem->setChecked(st.archiveNaturalOrder);
    const bool archiveList = st.filOrZip == duofolio::kZipArchive || st.filOrZip == duofolio::kPackedArchive;
    if (!archiveList || ListBox1->count() != st.archiveItems.size())
        return; // a folder list, or no archive list is shown: the next archive list follows
    const QString shown = ListBox1->item(ListBox1->itemIndex());
    ListBox1->setItems(inShownOrder(st.archiveItems, st.archiveNaturalOrder));
    thumHajimeSet();
    st.gazoBan = std::max(0, int(ListBox1->items().indexOf(shown)));
    ListBox1->setItemIndex(st.gazoBan);
}
