// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/PageSource.h"
#include "catalogue/SizeScan.h"

namespace duofolio {

// An archive's pages kept as files: its entries' names, in archive order, each read from its
// copy (a name the archive holds twice is read from its copies in turn). The list and the
// display read them as a folder's files; the other program is handed a copy, so the kept copy
// stays ours. Their sizes are read from the kept files' headers in the background (SizeScan),
// as far as the pages are kept.
class KeptSource : public PageSource {
    Q_OBJECT
public:
    // Pages kept already: `names` and `files` side by side.
    KeptSource(const QString& archive, const QStringList& names, const QStringList& files);

    void list() override { }
    Reading reading(const PageRef& page) const override;
    FileStamp stampOf(const PageRef& page) const override;
    QString fileOf(const PageRef& page) const override;
    QString fileForOtherProgram(const PageRef& page, const QString& folder) const override;
    QString captionWhenListed() const override;
    void start() override;
    void cancel() override;

protected:
    explicit KeptSource(const QString& archive);
    // The names and the files their copies have (or will have, once kept), and the archive's
    // stamp when it was opened.
    void setKept(const QStringList& names, const QStringList& files, FileStamp stamp = {});
    const QStringList& files() const { return mFiles; }
    // The pages kept so far can have their sizes read (UI thread).
    void readSizesOfKept() { mSizeScan.reach(available()); }

private:
    QStringList mFiles; // each page's copy, in archive order
    SizeScan mSizeScan;
};

} // namespace duofolio
