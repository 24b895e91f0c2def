// SPDX-License-Identifier: MIT
#pragma once

#include "display/FileStamp.h"

#include <QImage>
#include <QList>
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
// Every clear() starts a new generation; a page read for an older generation (a list that has
// since been replaced) is not kept.
class PageCache {
public:
    struct Page {
        QImage image;
        FileStamp stamp; // of the page's own file; unset for archive entries
    };

    explicit PageCache(qint64 budgetBytes = 0);

    qint64 budget() const;
    void setBudget(qint64 bytes); // pushes pages out down to the new budget
    qint64 bytes() const; // held by the kept pages
    int count() const;
    bool contains(int key) const;
    // The kept keys, least recently used first.
    QList<int> keys() const;

    // The page under key, now the most recently used; nothing when it is not kept.
    std::optional<Page> find(int key);
    // Keeps a page read for `generation` (see generation()). Returns whether it is kept.
    bool insert(quint64 generation, int key, const Page& page, bool readAhead);
    void remove(int key);
    // Pushes pages out until `bytes` more would fit, by the rules above for the page `key`:
    // called before a page is read, so that the kept pages and the one being read stay within
    // the budget together. Returns whether there is room.
    bool makeRoom(qint64 bytes, int key, bool readAhead);
    // The pages wanted now, most wanted first: those on screen, then those read ahead.
    void setWanted(const std::vector<int>& keys);

    void clear();
    quint64 generation() const;

    static qint64 costOf(const QImage& image) { return image.sizeInBytes(); }

private:
    struct Slot {
        Page page;
        qint64 cost = 0;
        std::list<int>::iterator order;
    };
    // Pushes pages out, never `key`, until `bytes` more fit (see the class comment).
    bool evictFor(qint64 bytes, int key, bool readAhead);
    void drop(std::unordered_map<int, Slot>::iterator it);

    mutable std::mutex mMutex;
    qint64 mBudget = 0;
    qint64 mBytes = 0;
    quint64 mGeneration = 0;
    std::list<int> mOrder; // least recently used first
    std::unordered_map<int, Slot> mSlots;
    std::unordered_map<int, int> mRank; // wanted key -> 0 for the most wanted, 1, ...
};

} // namespace duofolio
