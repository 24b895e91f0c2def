// SPDX-License-Identifier: MIT
#pragma once

#include "base/Types.h"
#include "display/FileStamp.h"
#include "display/PageCache.h"
#include "display/PageLoader.h"
#include "display/PageModes.h"
#include "display/ReadAhead.h"
#include "display/SpreadComposer.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace duofolio {

class ZipReader;

// Where the list's pages come from.
struct PageSource {
    // Archive: a ZIP read through its reader; Kept: an archive unpacked when opened, its pages
    // read from the copies kept then.
    enum Kind { None, Folder, Archive, Kept };
    Kind kind = None;
    QString path; // the folder, or the archive
    FileStamp stamp; // the ZIP archive's size and time when its reader was opened
};

// The image list as the viewer works on it, apart from the control that shows it: the names
// (full paths for a folder list, entry names for an archive), their source, the selection,
// and the decoded pages. Pages are kept in a cache bounded in bytes, and after each display
// the next spread in the reading direction and the previous one are read ahead on worker
// threads; so a turn, a resize or a switch of the mode or the arrangement takes its pages
// from memory. A kept page is read again when its file (or the archive) has changed since.
// An archive list reads its entries through one reader, kept open for the list and opened
// again when the archive's size or time changes; an entry is read into memory, never copied
// to disk (unless it is too large for memory). The list of an archive unpacked when it was
// opened reads each page from its kept copy, as a folder list reads its files.
//
// The spreads read ahead are also composed ahead, on the same workers, the way they are to be
// shown (SpreadStyle); a turn then only puts a finished picture on screen. A spread composed
// ahead is given out only for exactly the pages, page mode and arrangement it was made of
// (takeComposed), and it counts in the cache's budget.
//
// Failures: page() and pagesOf() throw the page loader's or the archive reader's Error, as a
// fresh read would, when the page is shown; a page that fails while read ahead is just not
// kept. Everything but the jobs read ahead runs on the UI thread.
class PageModel {
public:
    // What was read since the model was made: pages read from their file or entry and decoded,
    // for a display and ahead of one, and archive opens.
    struct Counts {
        int shownReads = 0;
        int readAheadReads = 0;
        int archiveOpens = 0;
        int reads() const { return shownReads + readAheadReads; }
    };

    // The spread on screen and what it was composed of, by cache key: the same pages composed
    // the same way again (a resize) give that very spread.
    struct ComposedSpread {
        qint64 right = 0, left = 0;
        int pageMode = 0, habaTaka = 0;
        qint64 spread = 0;
        bool operator==(const ComposedSpread&) const = default;
    };

    // How the spreads around the selection are shown, for composing them ahead.
    struct SpreadStyle {
        Arrangement habaTaka = kArrangeW;
        // False when a single page is shown as it is, with no spread composed around it.
        bool composed = true;
        // With fit on, the area the picture is fitted into: a spread shown small there is also
        // reduced ahead. Empty with fit off.
        QSize fitArea;
    };

    PageModel();
    ~PageModel();
    PageModel(const PageModel&) = delete;
    PageModel& operator=(const PageModel&) = delete;

    // ---- the list ----
    // A new list: nothing selected, the kept pages and the reads ahead dropped, the archive
    // reader closed.
    void setNames(const QStringList& names);
    const QStringList& names() const { return mNames; }
    int count() const { return int(mNames.size()); }
    QString name(int index) const { return mNames.value(index); }
    int selected() const { return mSelected; }
    void setSelected(int index); // -1 for none
    // The pair of the spread that begins at `first` (PagePair), and of the selection.
    PagePair pairAt(int first, PageMode pageMode) const;
    PagePair pair(PageMode pageMode) const { return pairAt(mSelected, pageMode); }

    // ---- the source ----
    const PageSource& source() const { return mSource; }
    // A folder list: the names are the pages' paths.
    void useFolder(const QString& folder);
    // An archive list: the names are entries of the archive at `path`. Opens its reader, or
    // opens it again when the archive's size or time has changed (the kept pages are dropped
    // then); throws the reader's Error when it cannot be opened. tempFolder takes the copy of
    // an entry too large to be read into memory.
    void useArchive(const QString& path, const QString& tempFolder);
    // The archive's reader while it is open (after useArchive), for other reads of its entries.
    std::shared_ptr<const ZipReader> archiveReader() const { return mArchive; }
    // The pages of the archive at `path` kept as files when it was unpacked: the names are its
    // entries' names, each read from its kept copy (entryNames and files side by side, in
    // archive order; a name the archive holds twice is read from its copies in turn, in list
    // order). The pages kept decoded are dropped unless the very same pages were in use.
    void useKeptPages(const QString& path, const QStringList& entryNames, const QStringList& files);
    // The file a page is read from: the listed path in a folder list, the kept copy for kept
    // pages; empty for a ZIP list or an index out of range.
    QString fileOf(int index) const;

    // ---- pages ----
    // The page at a list index, decoded within the bound: kept, or read now (waiting for a
    // read ahead that is under way).
    QImage page(int index);
    // Both pages of a pair (the second only when `both`), the second read on a worker at the
    // same time; when both fail, the first one's error is thrown. Marks them as on screen.
    PagePictures pagesOf(PagePair pair, bool both);
    // After a display of the spread at `selected`: reads ahead the next spread in the reading
    // direction and the previous one; reads ahead for other pages are dropped.
    void readAround(int selected, PageMode pageMode);
    // The same, and the two spreads are composed ahead in the given style once their pages are
    // read.
    void readAround(int selected, PageMode pageMode, const SpreadStyle& style);
    // The picture composed ahead by exactly this recipe, taken out of the cache to be shown;
    // nothing when there is none (the caller composes it).
    std::optional<SpreadPicture> takeComposed(const SpreadRecipe& recipe);
    // The spread just taken off the screen: its memory is kept to compose a later spread into
    // (within the budget), or let go on a worker.
    void keepSpare(QImage picture);
    // The bytes of the picture on screen that no kept page holds: reading and composing ahead
    // leave room for them within the budget.
    void setOnScreen(qint64 bytes) { mCache.setOnScreen(bytes); }

    PageCache& cache() { return mCache; }
    ReadAhead& readAhead() { return mReadAhead; }
    Counts counts() const;
    ComposedSpread& composedSpread() { return mComposed; }

    // Bytes of decoded pages kept: a quarter of the machine's memory, at least 64 MiB, at
    // most 1 GiB.
    static qint64 defaultCacheBudget();
    // The budget a setting in MiB asks for: negative for the default, 0 for none (nothing is
    // kept or read ahead), at most the machine's memory.
    static qint64 cacheBudgetFor(int budgetMiB);

private:
    // What a page read needs, taken on the UI thread.
    struct Task {
        int index = -1;
        QString name;
        QString file; // the file read: the name itself for a folder, the kept copy; empty for a ZIP
        bool kept = false;
        bool fromArchive = false;
        QString archivePath;
        std::shared_ptr<const ZipReader> archive; // null when the archive could not be opened
        QString tempFolder;
        quint64 generation = 0;
    };
    // A spread to compose ahead: its pages, how, and which request it is (a later request for
    // the same spread replaces it).
    struct SpreadRequest {
        PagePair pair;
        PageMode pageMode = kModeR;
        SpreadStyle style;
        quint64 serial = 0;
    };
    void readAround(int selected, PageMode pageMode, const SpreadStyle* style);
    void composeAhead(int start, quint64 generation, SpreadRequest request);
    void composeOnce(int start, quint64 generation, const SpreadRequest& request);
    QImage pageAhead(int index);
    std::chrono::milliseconds patience() const;
    void wantFirst(const std::vector<int>& shown);
    Task taskFor(int index) const;
    QImage fetch(const Task& task);
    std::optional<QImage> keptPage(const Task& task);
    QImage readAndKeep(const Task& task, bool readAhead);
    static QImage read(const Task& task);
    void dropPages();
    void dropKeptPages();
    void mapKeptFiles();

    QStringList mNames;
    int mSelected = -1;
    int mLastAround = -1; // where the last read ahead was centred
    bool mBackward = false; // the user's last move went back
    PageSource mSource;
    std::shared_ptr<const ZipReader> mArchive;
    QStringList mKeptNames, mKeptFiles; // the kept pages, in archive order
    QStringList mFileOfIndex; // for kept pages: each list index's kept copy
    QString mTempFolder;
    ComposedSpread mComposed;
    std::vector<PageCache::Key> mWanted; // by the last read ahead, most wanted first
    std::thread::id mOwner; // the UI thread
    std::mutex mRequestMutex;
    std::unordered_map<int, SpreadRequest> mRequests; // by the index the spread begins at
    quint64 mRequestSerial = 0;
    std::atomic<qint64> mLargestPage { 0 };
    std::atomic<qint64> mReadMicroseconds { 0 }; // processor time of a page read, on average
    std::atomic<int> mShownReads { 0 }, mReadAheadReads { 0 }, mArchiveOpens { 0 };
    PageCache mCache;
    ReadAhead mReadAhead; // last: its jobs use the members above, so it goes first
};

} // namespace duofolio
