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

// Decoded pages of the current list, by list index, bounded in bytes: when a page does not
// fit, the least recently used pages go first. The pages on screen go last, and a page read
// ahead never pushes one of them out (it is then simply not kept). A page larger than the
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
    // Pushes pages out until `bytes` more would fit: called before a page is read, so that the
    // kept pages and the one being read stay within the budget together.
    void makeRoom(qint64 bytes, bool readAhead);
    // The pages now on screen.
    void setOnScreen(const std::vector<int>& keys);

    void clear();
    quint64 generation() const;

    static qint64 costOf(const QImage& image) { return image.sizeInBytes(); }

private:
    struct Slot {
        Page page;
        qint64 cost = 0;
        std::list<int>::iterator order;
    };
    bool onScreen(int key) const;
    // Pushes out the least recently used pages (never `keep`) until `bytes` more fit.
    bool evictFor(qint64 bytes, bool readAhead, int keep);
    void drop(std::unordered_map<int, Slot>::iterator it);

    mutable std::mutex mMutex;
    qint64 mBudget = 0;
    qint64 mBytes = 0;
    quint64 mGeneration = 0;
    std::list<int> mOrder; // least recently used first
    std::unordered_map<int, Slot> mSlots;
    std::vector<int> mOnScreen;
};

} // namespace duofolio
