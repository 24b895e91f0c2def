// SPDX-License-Identifier: MIT
#include "catalogue/FolderSource.h"

#include "catalogue/FolderWalker.h"

namespace duofolio {

FolderSource::FolderSource(const QString& folder, const QString& masks)
    : FolderSource(Folder, folder, masks)
{
}

FolderSource::FolderSource(Kind kind, const QString& folder, const QString& masks)
    : PageSource(kind, folder)
    , mMasks(masks)
    , mSizeScan(sizes(), [this] { reportSizes(); })
{
}

std::shared_ptr<FolderSource> FolderSource::listed(const QString& folder, const QStringList& files)
{
    auto source = std::make_shared<FolderSource>(folder, QString());
    source->setListed(files);
    return source;
}

void FolderSource::list()
{
    // A walk that fails leaves no list; its error is the open's.
    try {
        const FileStamp stamp = FileStamp::of(path);
        setListed(FolderWalker::listFiles(path, mMasks, true), stamp);
    } catch (...) {
        failListing(std::current_exception());
    }
}

void FolderSource::start()
{
    mSizeScan.setFiles(names(), count());
}

void FolderSource::cancel()
{
    mSizeScan.stop();
}

PageSource::Reading FolderSource::reading(const PageRef& page) const
{
    // A name is the page's path, listed here or not.
    return [file = page.name] { return PageFile(file, file, FileStamp::of(file)); };
}

FileStamp FolderSource::stampOf(const PageRef& page) const
{
    return FileStamp::of(page.name);
}

QString FolderSource::fileOf(const PageRef& page) const
{
    return page.name;
}

QString FolderSource::fileForOtherProgram(const PageRef& page, const QString&) const
{
    return page.name; // the user's own file
}

} // namespace duofolio
