// SPDX-License-Identifier: MIT
// Books for tests that build a list of their own picking, as an open leaves it: the book's
// source in the page model, then the names the test lists.
#pragma once

#include "catalogue/FolderSource.h"
#include "catalogue/SourceHooks.h"
#include "catalogue/ZipSource.h"
#include "display/PageModel.h"

#include <QStringList>
#include <memory>

namespace duofolio::test {

// A folder whose pictures are the files named (whether they exist or not).
inline std::shared_ptr<PageSource> folderBook(const QString& folder, const QStringList& files)
{
    return FolderSource::listed(folder, files);
}

// A ZIP archive, listed through its one reader; one that cannot be opened stays unreadable, its
// pages failing as they are read.
inline std::shared_ptr<PageSource> zipBook(const QString& archive, const QString& tempFolder)
{
    auto source = std::make_shared<ZipSource>(archive, tempFolder, SourceHooks {});
    source->list();
    return source;
}

// The model lists `names` of the book; nothing is selected yet.
inline void listBook(PageModel& pages, std::shared_ptr<PageSource> book, const QStringList& names)
{
    pages.setBook(std::move(book));
    pages.setListed(names);
    pages.setNames(names);
}

} // namespace duofolio::test
