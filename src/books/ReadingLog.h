// SPDX-License-Identifier: MIT
#pragma once

#include "books/BookRecord.h"

#include <QObject>
#include <QStringList>
#include <optional>

namespace duofolio {

class BookStore;
class PageModel;
class PageSource;

// Keeps the store of books read up to date with the book the page model shows: each time the
// page shown, the page mode, the arrangement, fit or the spread options change, the book's record is handed to the
// store (which writes it at most every two seconds, off the UI thread, and at close).
//
// begin() starts a book, once its list is set: it finds what the store remembers of it (under
// its path, or, moved or renamed, by its fingerprint) for the window to resume from. Nothing is
// remembered of a book the model no longer holds.
class ReadingLog : public QObject {
    Q_OBJECT
public:
    ReadingLog(PageModel& pages, BookStore& store, QObject* parent = nullptr);

    // The model's book, just listed: its record from now on; returns what was remembered.
    std::optional<BookRecord> begin(const PageSource& book);
    // A book that may be begun soon (the next one, made ready ahead): the store looks it up
    // now, so that its begin() does not wait for the store.
    void lookAhead(const PageSource& book);
    // The book begun was opened elsewhere than where it was left, not by the reader's choice
    // (resume is off): what is remembered of it stays until the reader turns a page, and only
    // its time of reading is brought up to date meanwhile.
    void holdPlace();
    // Hands the book's record over now (the page shown, how it is shown).
    void note();

    // Which book a source reads: a folder by its path; an archive by its path, size, time
    // and fingerprint.
    static BookKey keyOf(const PageSource& book);

private:
    PageModel& mPages;
    BookStore& mStore;
    const PageSource* mBook = nullptr; // the book begun: while the model holds it
    BookKey mKey;
    QString mMovedFrom; // the path the book was found under, until its record is written
    std::optional<BookRecord> mRemembered; // what the store knew of the book when it was begun
    int mHeldAt = -1; // the page opened at while the remembered place is held; -1: not held
};

// Where a book opens. `resume`: the option "続きから読む"; `remembered`: the book's record;
// `names`: the list as shown; `atFile`: an image file the user named, whose folder is the book
// (empty otherwise). Without resume, at the first page, as it always did. With it, at the file
// named, else at the page remembered (by its name first, its index when the name is gone),
// else at the first page; and `look` carries the page mode, arrangement and fit remembered.
struct StartPlace {
    int index = 0;
    std::optional<BookRecord> look;

    static StartPlace of(bool resume, const std::optional<BookRecord>& remembered, const QStringList& names,
        const QString& atFile);
};

} // namespace duofolio
