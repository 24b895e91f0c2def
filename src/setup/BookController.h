// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/PageSource.h"
#include "catalogue/SourceHooks.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QEventLoop;

namespace duofolio {

class BookView;
class PageModel;

// Opens books and drives their work in the background, behind a narrow view of the window
// (BookView), on the page model the window shows.
//
// open() makes the book's source, lists it (a names pass on a worker is waited for, modally),
// sets the model's list (in natural order when the user chose it and the book is an archive),
// starts the source's work (a ZIP archive's check, an unpacking pass) and waits, modally, until
// the first spread's pages are sound; then it selects the first page. The work's progress goes
// beside the page slider; its end cuts the list where the book stopped short, keeping the page
// shown where it can, and reports why.
//
// A modal wait runs the event loop until the source reports what is waited for (never looking
// again after a while); meanwhile the window shows the busy cursor and drops keys and clicks.
// A close, a new open or a drop ends every wait at once: close() stops the work unreported
// and lets the book go (an unpacked archive's private folder with it).
class BookController : public QObject {
    Q_OBJECT
public:
    BookController(PageModel& pages, BookView& view, QObject* parent = nullptr);
    ~BookController() override;

    void setHooks(const SourceHooks& hooks) { mHooks = hooks; }
    const SourceHooks& hooks() const { return mHooks; }

    // Where a book opens, asked once its list is set and before its first spread is waited
    // for: the list index to select (it may set the page mode the spread is formed in too).
    using StartChooser = std::function<int(const PageSource& book)>;

    // Opens the book at the place, at its first page or where `start` says; throws the book's
    // Error (the list then holds what stands). When the work stops short before the spread
    // chosen, the book opens at its first page, if that stands.
    void open(const PageSource::Place& place, bool naturalOrder, const StartChooser& start = {});
    // The same with a book made and listed already (read ahead): its work starts now.
    void openListed(std::shared_ptr<PageSource> listed, bool naturalOrder, const StartChooser& start = {});
    // The book goes: waits end, its work stops and reports nothing, the list empties.
    void close();
    // Waits, modally, until the pages at these list indexes can be read; false when the wait
    // was ended (a close, a new open) or the work ended without them (its end then cuts the
    // list).
    bool waitForPages(const std::vector<int>& indexes);
    // True while a wait is under way: a display asked for meanwhile is left to it.
    bool isWaiting() const;
    // Whether the choice between the archive's order and natural order acts on the list shown:
    // one that holds an archive's pages. Folder lists are always in natural order, and an
    // empty list has nothing to order.
    bool naturalOrderActs() const;
    // The list of an archive in natural order, or in the archive's own; the page shown stays.
    void setNaturalOrder(bool natural);
    // The background work's progress shown again (in the language spoken now), while it runs.
    void showProgressAgain();

private:
    struct Wait;
    // close(), handing the book over: an open lets it go once the new book is shown (ending
    // its workers takes a while).
    std::shared_ptr<PageSource> leave();
    void openSource(
        std::shared_ptr<PageSource> source, bool toList, bool naturalOrder, const StartChooser& chooseStart);
    bool waitModally(PageSource& source, const std::function<bool()>& done);
    void endWaits();
    bool spreadIsSound(PageSource& source, int first) const;
    void workProgressed();
    void workEnded();
    // The work's end: the list stands, or is cut where the book stopped short. Throws the
    // work's failure when `thrown`, else reports it.
    void finishWork(bool thrown);
    void cut(int keep);
    // The name of the page shown beside page `index` in its spread; empty for a spread of one.
    QString partnerOf(int index) const;

    PageModel& mPages;
    BookView& mView;
    SourceHooks mHooks;
    std::shared_ptr<PageSource> mBook;
    bool mNatural = false;
    bool mOpening = false; // open() is under way: an end of the work waits for it
    bool mEndPending = false; // the work ended during an open or a wait
    bool mEndHandled = false;
    bool mAllAvailableAtList = true; // every page could be read as soon as it was listed
    int mAvailableSeen = 0;
    QString mCaptionBefore; // the caption before the open
    std::vector<Wait*> mWaits; // the waits under way, innermost last
};

// The names of a book as the list shows them: in the book's order, or in natural order.
QStringList inShownOrder(QStringList names, bool natural);

} // namespace duofolio
