// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/ArchiveUnpacker.h"
#include "catalogue/PageFile.h"
#include "catalogue/PageSizes.h"
#include "display/FileStamp.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <utility>

namespace duofolio {

struct SourceHooks;

// Which book a source reads: its path, and its size and time when it was opened (a folder's own
// entry's), so that a book met again can be told from another one of the same path.
struct BookIdentity {
    QString path;
    FileStamp stamp;
    bool operator==(const BookIdentity&) const = default;
};

// A page of a book by its name, and which of the pages of that name it is (0: the first), so
// that a list in another order, or cut short, still finds each of its pages.
struct PageRef {
    QString name;
    int occurrence = 0;
};

// One book's pages, wherever they lie: a folder tree, a ZIP archive read in place, or an
// archive unpacked into a private folder as it is opened. Everything that reads a page (the
// display, the read ahead, the thumbnails, the hand-off) reads it through the book's source;
// what differs between the kinds stays inside them.
//
// A source is made for a path (PageSource::open), lists its names (list(): at once, or on a
// worker, after which listed() is emitted), and may then run work in the background (start():
// a ZIP archive's check, an unpacking pass). The work reports through queued signals on the
// thread that made the source: progressed() as pages become sound or readable, ended() once
// with the outcome. The work may cut the book short (a damaged entry): sound() is then the
// pages that stand, from the first, and error() says why. cancel() and the destructor stop the
// work; nothing is reported after either.
//
// Reads: reading() gives a job that reads one page and holds only what that read needs, so a
// job may run on any thread, later, also after its source has gone.
class PageSource : public QObject {
    Q_OBJECT
public:
    // What the pages are read from, for descriptions; nothing outside the sources decides by it.
    enum Kind { None, Folder, Archive, Kept };
    using Reading = std::function<PageFile()>;

    // The source of a path: a folder (`isFolder`); else by its name a ZIP archive (.zip .cbz),
    // an archive unpacked when opened (.rar .cbr .7z .cb7 .tar .cbt), or an image file, whose
    // folder tree is the book. Nothing is read yet. Throws Error when the source cannot be made
    // (a private folder).
    struct Place {
        QString path; // the folder, the archive or the image file
        bool isFolder = false;
        QString masks; // the folder walk's wildcard masks
        QString tempFolder; // where copies of entries go
        UnpackLimits unpackLimits; // what an archive unpacked when opened may cost, and a ZIP entry
    };
    static std::shared_ptr<PageSource> open(const Place& place, const SourceHooks& hooks);
    // No book (kind None): its names are taken for files, as a folder's are.
    static const PageSource& none();

    ~PageSource() override;

    const Kind kind;
    const QString path; // the folder, or the archive

    // ---- the book ----
    // Reads the names: at once, or on a worker, then listed() follows. Call once.
    virtual void list() = 0;
    bool isListed() const;
    // Throws what listing met (the book cannot be opened or read).
    void checkListed() const;
    const QStringList& names() const { return mNames; } // pages in the book's own order
    int count() const { return int(mNames.size()); }
    // The book's size and time when it was opened, and with its path its identity.
    FileStamp stamp() const { return mStamp; }
    BookIdentity identity() const { return { path, mStamp }; }
    // Archive opens so far (a ZIP archive opened again after it changed on disk counts twice).
    int opens() const { return mOpens.load(); }
    // What stays the same when an archive is moved or renamed: a fingerprint of its directory
    // (BookFingerprint), once listed. Empty for a folder, which nothing tells apart but its path.
    virtual QString fingerprint() const { return {}; }

    // ---- pages (UI thread) ----
    virtual Reading reading(const PageRef& page) const = 0;
    PageFile read(const PageRef& page) const { return reading(page)(); }
    // The page's own file's stamp now, to tell a page kept decoded that changed on disk; empty
    // for an archive entry.
    virtual FileStamp stampOf(const PageRef& page) const;
    // The page's own file (a folder's file, an unpacked page's copy); empty for a ZIP entry.
    virtual QString fileOf(const PageRef& page) const;
    // A file another program may be given for the page: the page's own file where it is the
    // user's, else a copy in `folder` (so the other program never changes a page of the list).
    virtual QString fileForOtherProgram(const PageRef& page, const QString& folder) const = 0;
    // The book changed on disk since it was opened: it is opened again; true when what was read
    // from it is stale. Throws Error when it can no longer be opened (and stays unreadable).
    virtual bool refresh();
    // False while the book cannot be read at all (an archive that went).
    virtual bool isReadable() const { return true; }

    // ---- how the window shows it ----
    // True where a single page is shown as the file it is, with no spread composed around it.
    virtual bool showsSinglePagesAsTheyAre() const { return false; }
    // True for an archive's list, which follows the user's choice of natural order.
    virtual bool followsNaturalOrder() const { return true; }
    // The caption the list shows while it is listed (empty: the one before stays), and the one
    // it leaves once listed (empty: what stands then stays).
    virtual QString captionBeforeListing() const { return {}; }
    virtual QString captionWhenListed() const { return {}; }
    // The caption a cut leaves (the last page that stands); empty to keep the one before.
    virtual QString captionAfterCut() const { return {}; }

    // ---- work in the background ----
    virtual void start() { }
    // Starts the work once: a book made ready ahead may have started it already.
    void startWork()
    {
        if (!std::exchange(mStarted, true))
            start();
    }
    // From any thread: the work stops; nothing is reported after.
    virtual void cancel() { }
    // The work is waited for: from now on it yields to the UI thread.
    virtual void yieldToWindow() { }
    // Pages readable now, and pages known sound, each from the first on (in the book's order).
    virtual int available() const { return count(); }
    virtual int sound() const { return count(); }
    bool isAvailable(const PageRef& page) const { return slotOf(page) < available(); }
    // Blocks until the page can be read, the work has ended without it, or a stop is asked;
    // true when it can be read. From any thread.
    bool waitAvailable(const PageRef& page, std::stop_token stop) const;
    virtual bool hasEnded() const { return true; }
    virtual QString error() const { return {}; } // why the work stopped short; empty when it did not
    virtual QString progressText() const { return {}; } // beside the page slider while it runs

    // The place in the book's order of a page; count() when it is not there.
    int slotOf(const PageRef& page) const;

    // ---- page sizes ----
    // The shown sizes of the pages, by their place in the book's order, as far as they are
    // known: read from their headers in the background (a folder's files from start() on, an
    // unpacked archive's pages as they are kept, a ZIP archive's entries as its check inflates
    // them), or noted from a decode. sizesKnown() follows, queued, when sizes that are news
    // came (several at a time).
    std::shared_ptr<PageSizes> sizes() const { return mSizes; }

signals:
    void listed();
    void progressed();
    void ended();
    void sizesKnown();

protected:
    PageSource(Kind kind, QString path);
    void setListed(QStringList names, FileStamp stamp = {});
    void failListing(std::exception_ptr failure);
    void countOpen() { ++mOpens; }
    void setStamp(FileStamp stamp) { mStamp = stamp; }
    // Wakes waitAvailable(); from any thread, as pages become readable or the work ends.
    void wakeWaiters() const;
    // From any thread while the source lives: asks for a sizesKnown() on the source's thread,
    // unless one is on its way.
    void reportSizes();

private:
    QStringList mNames;
    QHash<QString, QList<int>> mSlots; // each name's places, in order
    FileStamp mStamp;
    bool mListed = false;
    bool mStarted = false;
    std::exception_ptr mListingFailure;
    std::atomic<int> mOpens { 0 };
    mutable std::mutex mWaitMutex;
    mutable std::condition_variable_any mWaitChanged;
    std::shared_ptr<PageSizes> mSizes = std::make_shared<PageSizes>();
    std::atomic<bool> mSizesReportPending { false };
};

} // namespace duofolio
