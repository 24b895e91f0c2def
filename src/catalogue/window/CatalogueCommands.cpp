// SPDX-License-Identifier: MIT
// The catalogue's routines of the main window: they fill the image list from a folder or an
// archive, through the book controller.
#include "books/NextBookAhead.h"
#include "catalogue/PageSource.h"
#include "display/PageModel.h"
#include "setup/BookController.h"
#include "ui/TForm1.h"

#include <QAction>
#include <utility>

void TForm1::openBook(const QString& path, bool folder)
{
    duofolio::PageSource::Place place;
    place.path = path;
    place.isFolder = folder;
    place.masks = st.maskList;
    place.tempFolder = st.places.tempFolder(st.appDir);
    place.unpackLimits.maxEntryBytes = st.archiveMaxEntryBytes;
    // A new book is paired as new books are; a store of books read gives a book its own.
    pages->setSpreadOptions(st.spreadDefaults);
    const OpenHow how = std::exchange(mOpenHow, {});
    const auto start = [this, how](const duofolio::PageSource& source) { return startOf(source, how); };
    if (how.prepared && how.prepared->path == path) {
        book->openListed(how.prepared->source, st.archiveNaturalOrder, start);
        return;
    }
    nextBookAhead->reset(); // another book: what was made ready for the last one goes
    book->open(place, st.archiveNaturalOrder, start);
}

void TForm1::listset()
{
    st.subDirs = true;
    openBook(st.folMei, true);
}

void TForm1::filMeiFromZip(const QString& filmei)
{
    openBook(filmei, false);
}

void TForm1::switchArchiveOrder()
{
    st.archiveNaturalOrder = !st.archiveNaturalOrder;
    archiveNaturalOrderItem->setChecked(st.archiveNaturalOrder);
    book->setNaturalOrder(st.archiveNaturalOrder);
}
