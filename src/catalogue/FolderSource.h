// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/PageSource.h"
#include "catalogue/SizeScan.h"

namespace duofolio {

// A folder tree's pictures: the names are their full paths, in the walk's order
// (FolderWalker), and each page is read from its own file. The only work in the background is
// reading the pages' sizes from their headers (SizeScan), from start() on.
class FolderSource : public PageSource {
    Q_OBJECT
public:
    FolderSource(const QString& folder, const QString& masks);
    // A source of files listed already (a test's own list).
    static std::shared_ptr<FolderSource> listed(const QString& folder, const QStringList& files);

    void list() override; // walks the folder tree here; throws its Error
    Reading reading(const PageRef& page) const override;
    FileStamp stampOf(const PageRef& page) const override;
    QString fileOf(const PageRef& page) const override;
    QString fileForOtherProgram(const PageRef& page, const QString& folder) const override;
    bool showsSinglePagesAsTheyAre() const override { return true; }
    void start() override;
    void cancel() override;
    bool followsNaturalOrder() const override { return false; }
    QString captionBeforeListing() const override { return path; }

protected:
    FolderSource(Kind kind, const QString& folder, const QString& masks);

private:
    QString mMasks;
    SizeScan mSizeScan;
};

} // namespace duofolio
