// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/PageSource.h"
#include "catalogue/SourceHooks.h"
#include "catalogue/ZipCatalogue.h"
#include "catalogue/ZipCheck.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace duofolio {

class ZipCheck;
class ZipReader;

// A ZIP archive read in place (.zip, .cbz): its picture entries in archive order, each page
// read from the archive into memory (or, too large for memory, through a temporary copy that
// goes when the page is read). The book holds one reader, opened when listed and again only
// when the archive changes on disk (refresh). The work in the background is the archive's check
// (ZipCheck): every entry inflated and checked in archive order; a damaged one cuts the book
// there; the check also reads each picture's size from its headers (HeaderSize), at no cost of a
// second inflate.
class ZipSource : public PageSource {
    Q_OBJECT
public:
    // Its entries are held to `limits`' entry caps (ZipReader::setLimits).
    ZipSource(const QString& archive, const QString& tempFolder, const SourceHooks& hooks,
        const UnpackLimits& limits = {});
    ~ZipSource() override;

    void list() override; // opens the reader and lists its pictures here
    Reading reading(const PageRef& page) const override;
    QString fileForOtherProgram(const PageRef& page, const QString& folder) const override;
    bool refresh() override;
    bool isReadable() const override;
    QString fingerprint() const override; // the pictures' names and CRC-32s
    QString captionWhenListed() const override;
    QString captionAfterCut() const override;

    void start() override;
    void cancel() override;
    void yieldToWindow() override;
    int sound() const override;
    bool hasEnded() const override;
    QString error() const override;
    QString progressText() const override;

private:
    std::shared_ptr<const ZipReader> reader() const;
    void openReader();
    ZipCheck::EntryLook sizeLook();

    QString mTempFolder;
    SourceHooks mHooks;
    UnpackLimits mLimits;
    mutable std::mutex mReaderMutex; // the reader is replaced on the UI thread while jobs take it
    std::shared_ptr<const ZipReader> mReader;
    ZipCatalogue::Listing mListing;
    std::unique_ptr<ZipCheck> mCheck;
    std::shared_ptr<std::atomic<bool>> mSizesLive = std::make_shared<std::atomic<bool>>(true);
};

} // namespace duofolio
