// SPDX-License-Identifier: MIT
// The catalogue's routines of the main window: they fill ListBox1 from a folder or an archive.
#include "base/Error.h"
#include "catalogue/FolderWalker.h"
#include "catalogue/NaturalOrder.h"
#include "catalogue/ZipCatalogue.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"

#include <QAction>
#include <QLabel>
#include <algorithm>

namespace {

// The entries of an archive as the list shows them: in archive order, or in natural order
// when the user chose it.
QStringList inShownOrder(QStringList archiveItems, bool natural)
{
    if (natural)
        duofolio::NaturalOrder::sort(archiveItems);
    return archiveItems;
}

} // namespace

void TForm1::listset()
{
    ListBox1->clear();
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
    ListBox1->clear();
    st.archiveItems.clear();
    const duofolio::CatalogueResult result
        = duofolio::ZipCatalogue::build(filmei, st.places.tempFolder(st.appDir));
    st.archiveItems = result.items;
    ListBox1->setItems(inShownOrder(st.archiveItems, st.archiveNaturalOrder));
    if (!result.lastCopyPath.isEmpty())
        lblCaption->setText(result.lastCopyPath);
    if (result.failed())
        throw duofolio::Error(result.error);
    st.gazoBan = 0;
    ListBox1->setItemIndex(st.gazoBan);
}

void TForm1::switchArchiveOrder()
{
    st.archiveNaturalOrder = !st.archiveNaturalOrder;
    archiveNaturalOrderItem->setChecked(st.archiveNaturalOrder);
    if (st.filOrZip != duofolio::kZipArchive || ListBox1->count() != st.archiveItems.size())
        return; // a folder list, or no archive list is shown: the next archive list follows
    const QString shown = ListBox1->item(ListBox1->itemIndex());
    ListBox1->setItems(inShownOrder(st.archiveItems, st.archiveNaturalOrder));
    thumHajimeSet();
    st.gazoBan = std::max(0, int(ListBox1->items().indexOf(shown)));
    ListBox1->setItemIndex(st.gazoBan);
}
