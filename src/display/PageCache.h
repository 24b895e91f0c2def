// SPDX-License-Identifier: MIT
#pragma once

#include "display/FileStamp.h"
#include "display/SpreadComposer.h"

#include <QImage>
#include <QList>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace duofolio {

// Decoded pages of the current list, by list index, bounded in bytes. When a page does not
// fit, pages make way in this order: those no longer wanted, the least recently used first;
// then the wanted ones, the least wanted first (see setWanted). A page read ahead makes room
// only among pages wanted less than itself, so reading the previous spread never pushes out
// the next one or a page on screen (the page is then simply not kept). A page larger than the
// whole budget is never kept. Safe to use from several threads.
//
// The same budget holds the spreads composed ahead of their display (by the list index they
// begin at, ranked among the pages by setWantedSlots) and one spare picture: the memory of a spread
// no longer shown, kept to compose the next one into. The picture on screen, when it is not a
// kept page, is held outside the cache; what is read or composed ahead leaves room for it
// (setOnScreen), so that reading ahead never takes the process past the budget.
//
// Every clear() starts a new generation; a page read for an older generation (a list that has
// since been replaced) is not kept. Pictures pushed out are released after the cache's lock is
// let go, so no other thread waits while their memory goes back to the system.
class PageCache {
public:
    struct Page {
        QImage image;
        FileStamp stamp; // of the page's own file; unset for archive entries
    };

    // What a slot holds, for the rankings of setWanted.
    struct Key {
        enum Kind { Page, Spread };
        Kind kind = Page;
        int index = 0; // the page's list index, or the index the spread begins at
        static Key page(int index) { return { Page, index }; }
        static Key spread(int index) { return { Spread, index }; }
    };

    explicit PageCache(qint64 budgetBytes = 0);

    qint64 budget() const;
    void setBudget(qint64 bytes); // pushes pages out down to the new budget
    qint64 bytes() const; // held by the kept pages, spreads and the spare
    int count() const; // of pages
    bool contains(int key) const;
    // The kept pages' keys, least recently used first.
    QList<int> keys() const;

    // The page under key, now the most recently used; nothing when it is not kept.
    std::optional<Page> find(int key);
    // Keeps a page read for `generation` (see generation()). Returns whether it is kept. A page
    // read ahead never replaces one kept already (read meanwhile for the screen).
    bool insert(quint64 generation, int key, const Page& page, bool readAhead);
    void remove(int key);
    // Pushes pages out until `bytes` more would fit, by the rules above for the page `key`:
    // called before a page is read, so that the kept pages and the one being read stay within
    // the budget together. Returns whether there is room. With `reusable`, a page pushed out
    // (read ahead, first one no longer wanted) that holds exactly `bytes` and that nothing else
    // shares comes back through it, for the page being read to be decoded into
    // (PictureRecycling).
    bool makeRoom(qint64 bytes, int key, bool readAhead, QImage* reusable = nullptr);
    // What the page last kept under a key was, also after it went: a spread composed of it is
    // still known by it (SpreadRecipe). Forgotten by clear().
    struct Version {
        qint64 cacheKey = 0;
        FileStamp stamp;
        QSize size;
    };
    std::optional<Version> versionOf(int key) const;
    // Lets go of every page and spread not wanted now (setWanted), but for the `pages` used last
    // and the `spreads` used last (whose memory the reads and compositions about to start
    // take, see makeRoom and takeUnwantedSpread); the spare stays.
    void releaseUnwanted(int pages, int spreads);
    // The pages wanted now, most wanted first: those on screen, then those read ahead.
    void setWanted(const std::vector<int>& keys);
    // The same with spreads composed ahead ranked among the pages.
    void setWantedSlots(const std::vector<Key>& keys);
    // These pages, when wanted, are now wanted least of all (in this order): the first to make
    // way when room is needed.
    void wantLast(const std::vector<int>& pages);

    // ---- spreads composed ahead (always read-ahead work: they make room as pages read ahead do)
    bool makeRoomForSpread(qint64 bytes, int start);
    bool insertSpread(quint64 generation, int start, const SpreadPicture& spread);
    std::optional<SpreadPicture> findSpread(int start) const;
    // A spread kept composed of the page last kept as `pageKey` (its cache key), if any.
    std::optional<SpreadPicture> spreadHolding(qint64 pageKey) const;
    // Takes the spread made by `recipe` out of the cache (it goes on screen); nothing when none.
    std::optional<SpreadPicture> takeSpread(const SpreadRecipe& recipe);
    // Takes the spread kept for `start` out of the cache, whatever it was made of.
    std::optional<SpreadPicture> takeSpreadAt(int start);
    int spreadCount() const;

    // ---- the spare: memory to compose into
    // Keeps a picture no longer shown, pushing out only what is not wanted. Returns the picture
    // when it is not kept (no room, or someone else still shares it), for the caller to let go.
    QImage keepSpare(QImage picture);
    // The spare when it has this size (and takes it out), otherwise a null picture.
    QImage takeSpare(QSize size);
    // The picture of a spread no longer wanted, of this size and shared by nothing else, taken
    // out to compose into; otherwise a null picture.
    QImage takeUnwantedSpread(QSize size);

    // Bytes held outside the cache by the picture on screen: what is read ahead leaves room
    // for them.
    void setOnScreen(qint64 bytes);
    qint64 onScreen() const;

    void clear();
    quint64 generation() const;

    // Takes the pictures the cache lets go (pushed out, replaced, cleared): by default they are
    // released on the thread that pushed them out, once the cache's lock is let go. Set before
    // the cache is shared between threads.
    using Releaser = std::function<void(std::vector<QImage>&&)>;
    void setReleaser(Releaser releaser) { mReleaser = std::move(releaser); }

    static qint64 costOf(const QImage& image) { return image.sizeInBytes(); }
    static qint64 costOf(const SpreadPicture& spread)
    {
        return (spread.recipe.composed ? costOf(spread.picture) : 0) + costOf(spread.reduced);
    }

private:
    using SlotKey = qint64;
    static SlotKey slotKey(Key key) { return (qint64(key.kind) << 32) | quint32(key.index); }
    static constexpr SlotKey kSpareKey = qint64(2) << 32;
    struct Slot {
        Page page; // a page, or the spare picture
        SpreadPicture spread;
        qint64 cost = 0;
        std::list<SlotKey>::iterator order;
    };
    // Pictures pushed out, let go once the lock is (declared before the lock).
    struct Released {
        const Releaser& releaser;
        std::vector<QImage> images;
        explicit Released(const PageCache& cache)
            : releaser(cache.mReleaser)
        {
        }
        ~Released()
        {
            if (releaser && !images.empty())
                releaser(std::move(images));
        }
        void push_back(QImage image) { images.push_back(std::move(image)); }
    };
    // Pushes slots out, never `key`, until `bytes` more fit (see the class comment).
    bool evictFor(qint64 bytes, SlotKey key, bool readAhead, Released& released);
    void drop(std::unordered_map<SlotKey, Slot>::iterator it, Released& released);
    bool insertSlot(SlotKey key, Slot slot, bool readAhead, Released& released);
    qint64 limit(bool readAhead) const { return readAhead ? mBudget - mOnScreen : mBudget; }
    int rankOf(SlotKey key) const;

    Releaser mReleaser;
    mutable std::mutex mMutex;
    qint64 mBudget = 0;
    qint64 mBytes = 0;
    qint64 mOnScreen = 0;
    quint64 mGeneration = 0;
    std::list<SlotKey> mOrder; // least recently used first
    std::unordered_map<SlotKey, Slot> mSlots;
    std::unordered_map<SlotKey, int> mRank; // wanted key -> 0 for the most wanted, 1, ...
    std::unordered_map<int, Version> mVersions; // by page key
};

} // namespace duofolio
