// SPDX-License-Identifier: MIT
// The catalogue's routines of the main window: they fill ListBox1 from a folder or an archive.
#include "base/Error.h"
#include "catalogue/FolderWalker.h"
#include "catalogue/ZipCatalogue.h"
#include "ui/ImageListBox.h"
#include "ui/TForm1.h"

#include <QLabel>

void TForm1::listset()
{
    ListBox1->clear();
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
    const duofolio::CatalogueResult result
        = duofolio::ZipCatalogue::build(filmei, st.places.tempFolder(st.appDir));
    ListBox1->setItems(result.items);
    if (!result.lastCopyPath.isEmpty())
        lblCaption->setText(result.lastCopyPath);
    if (result.failed())
        throw duofolio::Error(result.error);
    st.gazoBan = 0;
    ListBox1->setItemIndex(st.gazoBan);
}
