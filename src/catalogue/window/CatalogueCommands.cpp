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
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

using duofolio::ZipCatalogue;
using duofolio::ZipCheck;

namespace {

// What the window showed before an archive was opened. A damaged entry found after the list
// is shown cuts the list; when the cut takes away the page the user has gone to, the window is
// left as a failed open leaves it: the earlier picture and status row, nothing selected.
class ArchiveOpenRun : public QObject {
public:
    explicit ArchiveOpenRun(TForm1* form)
        : QObject(form)
    {
        captionBefore = form->lblCaption->text();
        picture = form->ImageViewer1->bitmap();
        scale = form->ImageViewer1->bitmapScale();
        gazoban = form->lblGazoban->text();
        filSaiz = form->lblFilSaiz->text();
        filmei = form->edFilmei->text();
        filmeiHint = form->edFilmei->toolTip();
        bairitu = form->lblBairitu->text();
        pageMax = form->tbrPage->maximum();
        pageValue = form->tbrPage->value();
        gazoBan = form->st.gazoBan;
    }

    QString captionBefore;
    QImage picture;
    float scale = 1.0f;
    QString gazoban, filSaiz, filmei, filmeiHint, bairitu;
    double pageMax = 0, pageValue = 0;
    int gazoBan = 0;
};

// An archive's check running behind its list, and what the list needs when the check ends.
class ZipKakunin : public ArchiveOpenRun {
public:
    ZipKakunin(TForm1* form, std::shared_ptr<const duofolio::ZipReader> reader, const QString& tempFolder)
        : ArchiveOpenRun(form)
        , check(new ZipCheck(std::move(reader), tempFolder, this))
    {
    }

    ZipCheck* check;
    ZipCatalogue::Listing listing;
};

// The unpacking pass of a RAR, 7z or tar archive running on a worker behind its list, which
// was filled from the names pass.
class UnpackRun : public ArchiveOpenRun {
public:
    UnpackRun(TForm1* form, std::shared_ptr<duofolio::ArchiveUnpacker> unpacker,
        const std::vector<duofolio::UnpackedPage>& listed)
        : ArchiveOpenRun(form)
        , unpacker(std::move(unpacker))
        , outcome(std::make_shared<Outcome>())
    {
        for (const duofolio::UnpackedPage& page : listed) {
            names << page.name;
            files << page.file;
            slotOfFile.insert(page.file, int(slotOfFile.size()));
        }
    }
    ~UnpackRun() override { stop(); }

    struct Outcome {
        std::exception_ptr failure; // written by the worker before it finishes
    };

    // Starts the pass; `ended` is called on the UI thread when it has returned or thrown.
    void start(std::function<void()> ended)
    {
        // The worker does not own the unpacker: this object outlives the worker (stop()).
        worker.reset(QThread::create([unpacker = unpacker.get(), outcome = outcome] {
            try {
                unpacker->run();
            } catch (...) {
                outcome->failure = std::current_exception();
            }
        }));
        connect(worker.get(), &QThread::finished, this, std::move(ended), Qt::QueuedConnection);
        worker->start();
    }
    // Cancels the pass and waits for its worker (at most a block away from stopping); its end
    // is not reported.
    void stop()
    {
        if (!worker)
            return;
        worker->disconnect(this);
        unpacker->cancel();
        worker->wait();
    }
    // After the pass's end: the worker goes, and the unpacker with it unless the list keeps it.
    void release()
    {
        if (tick)
            tick->stop();
        stop();
        worker.reset();
        unpacker.reset();
    }
    bool hasEnded() const { return unpacker->hasEnded(); }
    // The pages kept so far that a list index needs kept before it can be shown.
    int keptNeededFor(const QString& file) const { return slotOfFile.value(file, int(files.size()) - 1) + 1; }

    std::shared_ptr<duofolio::ArchiveUnpacker> unpacker;
    std::shared_ptr<Outcome> outcome;
    std::unique_ptr<QThread> worker;
    QTimer* tick = nullptr; // shows the progress; a child
    QStringList names, files; // listed by the names pass, in archive order
    QHash<QString, int> slotOfFile;
    int waiting = 0; // waits for pages under way (the end is handled after them)
    int keptSeen = 0; // pages kept at the progress's last look
    bool endPending = false; // the pass ended during a wait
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

// Where item `shown` of `before` stands in `after`, the same items in another order or fewer of
// them; -1 when it is not there. Items of one name take their copies in turn, and a cut keeps
// the first of them: the item is the same occurrence of its name.
int sameItemIndex(const QStringList& before, int shown, const QStringList& after)
{
    const QString& name = before.at(shown);
    const qsizetype occurrence = std::count(before.cbegin(), before.cbegin() + shown, name);
    qsizetype seen = 0;
    for (qsizetype i = 0; i < after.size(); ++i)
        if (after.at(i) == name && seen++ == occurrence)
            return int(i);
    return -1;
}

// Cuts an archive's list at its first damaged entry, keeping the `keep` items listed before it
// (archive order) and the page shown when it is among them; the caption is the one the build
// leaves when it stops there. The caller reports the damage.
void cutArchiveList(
    TForm1& form, const ArchiveOpenRun& run, const QStringList& listed, int keep, const QString& caption)
{
    const int shown = form.ListBox1->itemIndex();
    form.st.archiveItems = listed.mid(0, keep);
    const QStringList shownItems = inShownOrder(form.st.archiveItems, form.st.archiveNaturalOrder);
    // Where the page shown stands in the cut list (in natural order it may have moved). Pages
    // of one name take their copies in turn, and the cut keeps the first of them: the page
    // shown is the same occurrence of its name in the cut list.
    int index = -1;
    if (shown >= 0)
        index = form.st.archiveNaturalOrder ? sameItemIndex(form.ListBox1->items(), shown, shownItems)
                                            : (shown < keep ? shown : -1);
    const bool kept = index >= 0;
    // The cut may take away the page shown beside the selected one (in natural order, a page
    // listed after the damaged entry may stand next to it): then the spread is shown again.
    const bool partnerChanged = kept && form.st.pageMode != duofolio::kModeT
        && spreadPartner(form.ListBox1->items(), shown) != spreadPartner(shownItems, index);
    {
        const QSignalBlocker quiet(form.ListBox1); // the page shown stays; nothing is displayed again
        form.ListBox1->setItems(shownItems);
        if (kept)
            form.ListBox1->setItemIndex(index);
    }
    form.lblCaption->setText(caption);
    if (kept) {
        form.st.gazoBan = index;
        setPageSlider(*form.tbrPage, keep - 1, index);
        form.lblGazoban->setText(duofolio::pageNumberText(index));
        if (partnerChanged) // its own failure has its own box; the cut's error follows
            duofolio::guardCall([&form] { form.gazoHyojFromList(); });
        if (form.st.thumOn)
            form.ThumDraw(form.st.thumStart);
        else
            form.st.thumDirty = true;
    } else {
        // The page the user had gone to is cut away: the window is left as the failed open
        // would have left it.
        form.ImageViewer1->setBitmap(run.picture);
        form.ImageViewer1->setBitmapScale(run.scale);
        form.lblGazoban->setText(run.gazoban);
        form.lblFilSaiz->setText(run.filSaiz);
        form.edFilmei->setText(run.filmei);
        form.edFilmei->setToolTip(run.filmeiHint);
        form.lblBairitu->setText(run.bairitu);
        setPageSlider(*form.tbrPage, run.pageMax, run.pageValue);
        form.st.gazoBan = run.gazoBan;
        form.thumHajimeSet();
    }
}

// How often the unpacking's progress is shown.
constexpr int kUnpackProgressMs = 100;

// "展開中 n/m": the pages kept so far of those listed.
QString unpackingCountText(int kept, int listed)
{
    return QStringLiteral("展開中 %1/%2").arg(kept).arg(listed);
}

// How often a wait for kept pages looks again.
constexpr int kKeptPollMs = 10;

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
    cutArchiveList(*this, *run, run->listing.items, run->listing.itemsWithin(failed),
        failed > 0 ? run->check->lastCopyPath() : run->captionBefore);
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

// The names pass, on a worker: reading the headers is quick, except that a solid RAR must be
// decompressed to get past its entries. Meanwhile the window repaints but takes no user input.
std::vector<duofolio::UnpackedPage> TForm1::namesOnWorker(duofolio::ArchiveUnpacker& unpacker)
{
    mListingNames = true;
    std::vector<duofolio::UnpackedPage> listed;
    std::exception_ptr failure;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        try {
            listed = unpacker.listPages();
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true);
    });
    {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(kKeptPollMs);
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done.load())
                loop.quit();
        });
        poll.start();
        if (!done.load())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    mListingNames = false;
    if (failure)
        std::rethrow_exception(failure);
    return listed;
}

void TForm1::openPackedArchive(const QString& path)
{
    if (isWaitingForArchive())
        return; // the window waits for pages of the archive listed and takes no input meanwhile
    zipKakuninTomeru();
    ListBox1->clear();
    dropUnpackedArchive(); // the previous archive's pass stops, its copies go before new ones are written
    st.archiveItems.clear();
    duofolio::ArchiveUnpacker::Limits limits;
    limits.maxEntryBytes = st.archiveMaxEntryBytes;
    auto unpacker = std::make_shared<duofolio::ArchiveUnpacker>(path, st.places.tempFolder(st.appDir), limits);

    // The list comes from the names pass at once; the pass keeps the pages on a worker, in
    // archive order, and the first spread waits only for its own pages and those before them.
    std::vector<duofolio::UnpackedPage> listed = namesOnWorker(*unpacker);
    if (!isVisible())
        return; // the window closed while the names were read
    auto* run = new UnpackRun(this, unpacker, std::move(listed));
    mUnpackRun = run;
    mUnpacker = unpacker; // the copies live as long as their list
    pages->useKeptPages(path, run->names, run->files);
    st.archiveItems = run->names;
    ListBox1->setItems(inShownOrder(st.archiveItems, st.archiveNaturalOrder));
    // The caption a ZIP list's build leaves: the last page's copy.
    if (!run->files.isEmpty())
        lblCaption->setText(run->files.last());
    run->start([this, run] {
        if (mUnpackRun == run)
            duofolio::guardCall([this] { unpackOwari(); });
    });
    auto* tick = run->tick = new QTimer(run);
    tick->setInterval(kUnpackProgressMs);
    connect(tick, &QTimer::timeout, run, [this, run] {
        const int kept = run->unpacker->keptCount();
        lblKakunin->setText(unpackingCountText(kept, int(run->names.size())));
        // Pages kept since the last look may be the ones read ahead of the spread shown: those
        // tried before they were kept are tried again.
        if (kept != run->keptSeen && run->waiting == 0 && st.gazoBan == ListBox1->itemIndex()
            && st.gazoBan >= 0)
            readAroundShown();
        run->keptSeen = kept;
    });
    tick->start();
    lblKakunin->setText(unpackingCountText(0, int(run->names.size())));
    lblKakunin->show();

    if (run->names.isEmpty() || !waitForUnpackedPages(0, st.pageMode != duofolio::kModeT)) {
        // The list went meanwhile (the window closed), or the pass ended before the first
        // spread: its end cuts the list and reports why.
        if (mUnpackRun == run && run->hasEnded())
            unpackOwari();
        return;
    }
    st.gazoBan = 0;
    ListBox1->setItemIndex(st.gazoBan);
}

bool TForm1::isWaitingForArchive() const
{
    const auto* run = static_cast<const UnpackRun*>(mUnpackRun);
    return mListingNames || (run && run->waiting > 0);
}

bool TForm1::waitForUnpackedPages(int first, bool withPartner)
{
    auto* run = static_cast<UnpackRun*>(mUnpackRun);
    if (!run || first < 0 || first >= ListBox1->count())
        return true; // every page listed is kept
    const duofolio::PagePair pair = pages->pairAt(first, duofolio::PageMode(st.pageMode));
    int needed = run->keptNeededFor(pages->fileOf(pair.first));
    if (withPartner)
        needed = std::max(needed, run->keptNeededFor(pages->fileOf(pair.second)));
    const std::shared_ptr<duofolio::ArchiveUnpacker> unpacker = run->unpacker; // kept while waiting
    if (unpacker->keptCount() >= needed)
        return true;
    // Meanwhile the window repaints and the progress goes on, but user input waits.
    const QPointer<UnpackRun> alive(run);
    ++run->waiting;
    {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(kKeptPollMs);
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!alive || unpacker->keptCount() >= needed || unpacker->hasEnded())
                loop.quit();
        });
        poll.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!alive)
        return false; // the list went meanwhile: its pass is cancelled, nothing is shown
    --run->waiting;
    if (run->endPending && run->waiting == 0) {
        run->endPending = false;
        QTimer::singleShot(0, run, [this, run] {
            if (mUnpackRun == run)
                duofolio::guardCall([this] { unpackOwari(); });
        });
    }
    return unpacker->keptCount() >= needed;
}

void TForm1::unpackOwari()
{
    auto* run = static_cast<UnpackRun*>(mUnpackRun);
    if (!run || !run->hasEnded())
        return;
    if (run->waiting > 0) {
        run->endPending = true; // handled when the wait is over
        return;
    }
    mUnpackRun = nullptr;
    lblKakunin->hide();
    run->deleteLater(); // its signal may be being delivered
    run->stop(); // the pass has ended; its worker stores the outcome as it finishes
    const int kept = run->unpacker->keptCount();
    const std::exception_ptr failure = run->outcome->failure;
    run->release();
    if (!failure && kept >= run->names.size()) {
        // Every page is kept: the thumbnails of those that were not yet are drawn now, and
        // what was read ahead before its pages were kept is read again.
        if (st.gazoBan >= 0 && st.gazoBan == ListBox1->itemIndex())
            readAroundShown();
        if (st.thumOn)
            ThumDraw(st.thumStart);
        else
            st.thumDirty = true;
        return;
    }
    // The list is cut where the pass stopped, keeping the pages before it, as a damaged
    // ZIP's is; the caption names the last page kept.
    cutArchiveList(*this, *run, run->names, kept, kept > 0 ? run->files.at(kept - 1) : run->captionBefore);
    if (kept == 0)
        dropUnpackedArchive(); // nothing listed: no folder stays
    if (failure)
        std::rethrow_exception(failure);
}

void TForm1::dropUnpackedArchive()
{
    if (auto* run = static_cast<UnpackRun*>(mUnpackRun)) {
        mUnpackRun = nullptr;
        lblKakunin->hide();
        delete run; // cancels the pass and waits for it, a block at most; nothing is reported
    }
    if (!mUnpacker)
        return;
    if (pages->source().kind == duofolio::PageSource::Kept)
        pages->useKeptPages({}, {}, {});
    mUnpacker.reset(); // the private folder goes with the last holder
}

void TForm1::switchArchiveOrder()
{
    st.archiveNaturalOrder = !st.archiveNaturalOrder;
    archiveNaturalOrderItem->setChecked(st.archiveNaturalOrder);
    if (!duofolio::archiveOrderActs(st, ListBox1->count()))
        return; // a folder list, or no archive list is shown: the next archive list follows
    const int shown = ListBox1->itemIndex();
    const QStringList before = ListBox1->items();
    ListBox1->setItems(inShownOrder(st.archiveItems, st.archiveNaturalOrder));
    thumHajimeSet();
    st.gazoBan = shown < 0 ? 0 : std::max(0, sameItemIndex(before, shown, ListBox1->items()));
    ListBox1->setItemIndex(st.gazoBan);
}
