// SPDX-License-Identifier: MIT
#pragma once

#include "base/Runner.h"
#include "base/Types.h"
#include "catalogue/PageSource.h"
#include "catalogue/SourceHooks.h"
#include "display/FileStamp.h"
#include "display/SpreadComposer.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace duofolio {

// A book made ready to be opened: listed, its work started, the pages of its first spread
// decoded and the spread composed.
struct PreparedBook {
    // A page decoded ahead, by its index in the list as shown.
    struct Page {
        int index = 0;
        QImage image;
        FileStamp stamp;
    };
    QString path; // the book: a folder or an archive
    bool isFolder = false;
    std::shared_ptr<PageSource> source; // listed, its work started
    QStringList names; // as the list shows them
    std::vector<Page> pages;
    std::optional<SpreadPicture> spread; // the first spread composed from them, when it is one
};

// The book after the one shown, made ready while the reader is on its last spread, so that the
// turn into it opens a listed book and shows pictures decoded already: the neighbour in the
// folder is found (BookShelf), its source made and listed, and the pages of its first spread
// decoded and composed the way the spread on screen is shown, all on workers. Its background
// work (a ZIP archive's check, an unpacking pass) starts too, so that its first spread is sound,
// or unpacked, by the time it is opened.
//
// One book is prepared at a time, for the book it follows; prepare() for another book, or
// reset(), drops what was under way (an unpacked archive's private folder with its source).
class NextBookAhead : public QObject {
    Q_OBJECT
public:
    // How the book will be opened: where its pages are read from, and how its list is shown.
    struct Setup {
        QString masks; // the folder walk's wildcard masks
        QString tempFolder;
        UnpackLimits unpackLimits;
        SourceHooks hooks;
        bool naturalOrder = false; // the user's choice for archive lists
        PageMode pageMode = kModeR; // how the first spread is made
        Arrangement arrangement = kArrangeW;
        QSize fitArea; // with fit on, the area the spread is fitted into; empty with fit off
        // Told of the book once it is listed (on this object's thread), before its pages are
        // read: the window looks it up in its store of books read.
        std::function<void(const PageSource&)> listed;
        bool operator==(const Setup& other) const
        {
            return masks == other.masks && tempFolder == other.tempFolder
                && naturalOrder == other.naturalOrder && pageMode == other.pageMode
                && arrangement == other.arrangement;
        }
    };
    explicit NextBookAhead(QObject* parent = nullptr);
    ~NextBookAhead() override;

    // Prepares the book after `from` (a folder or an archive). Nothing new when it is under way
    // or done for that book and setup already.
    void prepare(const QString& from, const Setup& setup);
    // The book after `from`, when it is ready (listed, its first pages decoded); what was
    // prepared is given away. Nothing when it is not ready yet, or was prepared for another
    // book, or there is no book after it; what is under way for `from` goes on.
    std::shared_ptr<PreparedBook> take(const QString& from);
    // Whether the folder has no book after `from` (known once the neighbour was looked for).
    bool knownLast(const QString& from) const;
    // Whether the book after `from` is being made ready: ready() comes when it is (or when it
    // is known not to be there).
    bool underWay(const QString& from) const;
    // Drops what is prepared or under way.
    void reset();
    // Held, a book whose pages are decoded stays under way until it is let go; then it is
    // ready. Lets a test press keys while the book is being made ready, whatever the workers'
    // pace.
    void hold(bool held);

signals:
    void ready(); // the book prepared is ready to be taken, or known not to exist

private:
    enum State { Idle, Finding, Listing, Decoding, Ready, None };
    void found(quint64 serial, const QString& path);
    void listed(quint64 serial);
    void decoded(quint64 serial, std::vector<PreparedBook::Page> pages, std::optional<SpreadPicture> spread);

    std::stop_source mStop; // ends a wait for the pages of the book under way
    Runner mRunner;
    State mState = Idle;
    quint64 mSerial = 0; // of the preparation under way: the answers of an older one are dropped
    QString mFrom;
    Setup mSetup;
    PreparedBook mPrepared;
    bool mHeld = false;
    bool mHeldBack = false; // decoded while held: ready once let go
};

} // namespace duofolio
