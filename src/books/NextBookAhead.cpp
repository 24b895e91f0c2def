// SPDX-License-Identifier: MIT
#include "books/NextBookAhead.h"

#include "base/Error.h"
#include "books/BookShelf.h"
#include "catalogue/NaturalOrder.h"
#include "display/FitScale.h"
#include "display/PageLoader.h"
#include "display/PageModes.h"

#include <QFileInfo>
#include <set>
#include <utility>

namespace duofolio {

namespace {

struct SpreadStyle {
    PageMode pageMode;
    Arrangement arrangement;
    QSize fitArea;
    bool composed; // false: a single page shown as it is
};

// The first spread as the display would compose it (and reduce it, shown fitted and small).
std::optional<SpreadPicture> composeFirst(
    const std::vector<PreparedBook::Page>& pages, const SpreadStyle& style)
{
    if (!style.composed)
        return std::nullopt;
    const QImage& right = pages.front().image;
    const bool single = style.pageMode == kModeT;
    const QImage left = single ? QImage() : pages.size() > 1 ? pages[1].image : right;
    SpreadPicture made;
    made.recipe = { right.cacheKey(), left.cacheKey(), style.pageMode, style.arrangement, true };
    try {
        made.picture = composeSpread(right, left, style.pageMode, style.arrangement);
    } catch (const Error&) {
        return std::nullopt; // too large: the display says so
    }
    if (!style.fitArea.isEmpty()) {
        const float scale = bestFitScale(made.picture.size(), style.fitArea);
        if (scale < kReducedBelowScale)
            made.reduced = areaReduced(made.picture, shownSizeAt(made.picture.size(), scale));
    }
    return made;
}

} // namespace

NextBookAhead::NextBookAhead(QObject* parent)
    : QObject(parent)
    , mRunner(1, Runner::Normal)
{
}

NextBookAhead::~NextBookAhead()
{
    reset();
    mRunner.waitForDone();
}

void NextBookAhead::reset()
{
    mStop.request_stop();
    mStop = std::stop_source();
    ++mSerial;
    mState = Idle;
    mHeldBack = false;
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
    std::shared_ptr<PageSource> source = mPrepared.source;
    source->disconnect(this);
    try {
        source->checkListed();
    } catch (const Error&) {
        mState = None; // the open meets the failure again and reports it
        mPrepared = {};
        emit ready();
        return;
    }
    QStringList names = source->names();
    if (mSetup.naturalOrder && source->followsNaturalOrder())
        NaturalOrder::sort(names);
    mPrepared.names = names;
    if (mSetup.listed)
        mSetup.listed(*source);
    source->startWork();
    mState = Decoding;
    // The pages of the first spread, as the list will show them; each read's job is made here,
    // on the source's thread, and run on the worker once its page can be read.
    struct Want {
        int index;
        PageRef ref;
        PageSource::Reading reading;
    };
    std::vector<Want> wants;
    if (!names.isEmpty()) {
        const PagePair pair = pagePair(0, int(names.size()), mSetup.pageMode);
        for (const int index : { pair.first, pair.second }) {
            if (!wants.empty() && (mSetup.pageMode == kModeT || wants.front().index == index))
                break;
            const QString& name = names.at(index);
            const PageRef ref { name, int(std::count(names.cbegin(), names.cbegin() + index, name)) };
            wants.push_back({ index, ref, source->reading(ref) });
        }
    }
    SpreadStyle style { mSetup.pageMode, mSetup.arrangement, mSetup.fitArea,
        !(mSetup.pageMode == kModeT && source->showsSinglePagesAsTheyAre()) };
    mRunner.start([this, serial, source, wants, style, stop = mStop.get_token()]() mutable {
        std::vector<PreparedBook::Page> pages;
        for (const Want& want : wants) {
            try {
                if (!source->waitAvailable(want.ref, stop))
                    break; // the work ended without it, or the preparation went
                const PageFile file = want.reading();
                pages.push_back({ want.index, loadPage(file.path(), file.name()), file.stamp() });
            } catch (...) {
                break; // a page that fails is read again when shown, and reports its error then
            }
        }
        std::optional<SpreadPicture> spread;
        if (pages.size() == wants.size() && !pages.empty())
            spread = composeFirst(pages, style);
        Runner::post(this, [this, serial, pages = std::move(pages), spread = std::move(spread)]() mutable {
            decoded(serial, std::move(pages), std::move(spread));
        });
        Runner::post(this, [source = std::move(source)] {});
    });
}

void NextBookAhead::decoded(
    quint64 serial, std::vector<PreparedBook::Page> pages, std::optional<SpreadPicture> spread)
{
    if (serial != mSerial)
        return;
    mPrepared.pages = std::move(pages);
    mPrepared.spread = std::move(spread);
    if (mHeld) {
        mHeldBack = true;
        return;
    }
    mState = Ready;
    emit ready();
}

void NextBookAhead::hold(bool held)
{
    mHeld = held;
    if (held || !std::exchange(mHeldBack, false))
        return;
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

bool NextBookAhead::underWay(const QString& from) const
{
    return (mState == Finding || mState == Listing || mState == Decoding) && from == mFrom;
}

} // namespace duofolio
