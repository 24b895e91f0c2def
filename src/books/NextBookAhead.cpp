// SPDX-License-Identifier: MIT
#include "books/NextBookAhead.h"

#include "base/Error.h"
#include "books/BookShelf.h"
#include "catalogue/NaturalOrder.h"
#include "display/PageLoader.h"
#include "display/PageModes.h"

#include <QFileInfo>
#include <set>

namespace duofolio {

NextBookAhead::NextBookAhead(QObject* parent)
    : QObject(parent)
    , mRunner(1, Runner::Lowered)
{
}

NextBookAhead::~NextBookAhead()
{
    reset();
    mRunner.waitForDone();
}

void NextBookAhead::reset()
{
    ++mSerial;
    mState = Idle;
    mFrom.clear();
    if (mPrepared.source)
        mPrepared.source->cancel();
    mPrepared = {};
}

void NextBookAhead::prepare(const QString& from, const Setup& setup)
{
    if (mState != Idle && from == mFrom && setup == mSetup)
        return;
    reset();
    mFrom = from;
    mSetup = setup;
    mState = Finding;
    const quint64 serial = mSerial;
    mRunner.start([this, serial, from, masks = setup.masks] {
        const QString next = BookShelf(masks).neighbour(from, +1);
        Runner::post(this, [this, serial, next] { found(serial, next); });
    });
}

void NextBookAhead::found(quint64 serial, const QString& path)
{
    if (serial != mSerial)
        return;
    if (path.isEmpty()) {
        mState = None;
        emit ready();
        return;
    }
    PageSource::Place place;
    place.path = path;
    place.isFolder = QFileInfo(path).isDir();
    place.masks = mSetup.masks;
    place.tempFolder = mSetup.tempFolder;
    place.unpackLimits = mSetup.unpackLimits;
    mPrepared.path = path;
    mPrepared.isFolder = place.isFolder;
    try {
        mPrepared.source = PageSource::open(place, mSetup.hooks);
    } catch (const Error&) {
        mState = None; // the open will meet the failure and report it
        mPrepared = {};
        emit ready();
        return;
    }
    mState = Listing;
    connect(
        mPrepared.source.get(), &PageSource::listed, this, [this, serial] { listed(serial); },
        Qt::QueuedConnection);
    // A folder's walk and a ZIP archive's directory are read on the worker; an archive unpacked
    // when opened reads its headers on a worker of its own.
    mRunner.start([this, source = mPrepared.source]() mutable {
        source->list();
        // The source goes on the thread it belongs to, whatever became of the preparation.
        Runner::post(this, [source = std::move(source)] {});
    });
}

void NextBookAhead::listed(quint64 serial)
{
    if (serial != mSerial || mState != Listing)
        return;
    PageSource& source = *mPrepared.source;
    mPrepared.source->disconnect(this);
    QStringList names = source.names();
    if (mSetup.naturalOrder && source.followsNaturalOrder())
        NaturalOrder::sort(names);
    mPrepared.names = names;
    // The first spread's pages that can be read now.
    std::set<int> indexes;
    if (!names.isEmpty()) {
        const PagePair pair = pagePair(0, int(names.size()), mSetup.pageMode);
        indexes.insert(pair.first);
        if (mSetup.pageMode != kModeT)
            indexes.insert(pair.second);
    }
    std::vector<std::pair<int, PageSource::Reading>> readings;
    try {
        source.checkListed();
        for (const int index : indexes) {
            const QString& name = names.at(index);
            const PageRef ref { name, int(std::count(names.cbegin(), names.cbegin() + index, name)) };
            if (source.isAvailable(ref))
                readings.emplace_back(index, source.reading(ref));
        }
    } catch (const Error&) {
        readings.clear(); // the open meets the failure again and reports it
    }
    mState = Decoding;
    mRunner.start([this, serial, readings = std::move(readings)] {
        std::vector<PreparedBook::Page> pages;
        for (const auto& [index, reading] : readings) {
            try {
                const PageFile file = reading();
                pages.push_back({ index, loadPage(file.path(), file.name()), file.stamp() });
            } catch (...) {
                // A page that fails is read again when shown, and reports its error then.
            }
        }
        Runner::post(
            this, [this, serial, pages = std::move(pages)]() mutable { decoded(serial, std::move(pages)); });
    });
}

void NextBookAhead::decoded(quint64 serial, std::vector<PreparedBook::Page> pages)
{
    if (serial != mSerial)
        return;
    mPrepared.pages = std::move(pages);
    mState = Ready;
    emit ready();
}

std::shared_ptr<PreparedBook> NextBookAhead::take(const QString& from)
{
    if (mState != Ready || from != mFrom)
        return nullptr;
    auto prepared = std::make_shared<PreparedBook>(std::move(mPrepared));
    mPrepared = {};
    ++mSerial;
    mState = Idle;
    mFrom.clear();
    return prepared;
}

bool NextBookAhead::knownLast(const QString& from) const
{
    return mState == None && from == mFrom;
}

} // namespace duofolio
