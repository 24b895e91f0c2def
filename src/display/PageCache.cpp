// SPDX-License-Identifier: MIT
#include "display/PageCache.h"

#include <algorithm>

namespace duofolio {

PageCache::PageCache(qint64 budgetBytes)
    : mBudget(std::max<qint64>(0, budgetBytes))
{
}

qint64 PageCache::budget() const
{
    std::lock_guard lock(mMutex);
    return mBudget;
}

void PageCache::setBudget(qint64 bytes)
{
    std::lock_guard lock(mMutex);
    mBudget = std::max<qint64>(0, bytes);
    while (mBytes > mBudget && !mOrder.empty())
        drop(mSlots.find(mOrder.front()));
}

qint64 PageCache::bytes() const
{
    std::lock_guard lock(mMutex);
    return mBytes;
}

int PageCache::count() const
{
    std::lock_guard lock(mMutex);
    return int(mSlots.size());
}

bool PageCache::contains(int key) const
{
    std::lock_guard lock(mMutex);
    return mSlots.count(key) > 0;
}

QList<int> PageCache::keys() const
{
    std::lock_guard lock(mMutex);
    return QList<int>(mOrder.begin(), mOrder.end());
}

std::optional<PageCache::Page> PageCache::find(int key)
{
    std::lock_guard lock(mMutex);
    const auto it = mSlots.find(key);
    if (it == mSlots.end())
        return std::nullopt;
    mOrder.splice(mOrder.end(), mOrder, it->second.order);
    return it->second.page;
}

bool PageCache::insert(quint64 generation, int key, const Page& page, bool readAhead)
{
    const qint64 cost = costOf(page.image);
    std::lock_guard lock(mMutex);
    if (generation != mGeneration || page.image.isNull() || cost > mBudget)
        return false;
    const auto old = mSlots.find(key);
    if (old != mSlots.end())
        drop(old);
    if (!evictFor(cost, readAhead, key))
        return false;
    mOrder.push_back(key);
    mSlots.emplace(key, Slot { page, cost, std::prev(mOrder.end()) });
    mBytes += cost;
    return true;
}

void PageCache::remove(int key)
{
    std::lock_guard lock(mMutex);
    const auto it = mSlots.find(key);
    if (it != mSlots.end())
        drop(it);
}

void PageCache::makeRoom(qint64 bytes, bool readAhead)
{
    std::lock_guard lock(mMutex);
    if (bytes <= mBudget)
        evictFor(bytes, readAhead, -1);
}

void PageCache::setOnScreen(const std::vector<int>& keys)
{
    std::lock_guard lock(mMutex);
    mOnScreen = keys;
}

void PageCache::clear()
{
    std::lock_guard lock(mMutex);
    mSlots.clear();
    mOrder.clear();
    mOnScreen.clear();
    mBytes = 0;
    ++mGeneration;
}

quint64 PageCache::generation() const
{
    std::lock_guard lock(mMutex);
    return mGeneration;
}

bool PageCache::onScreen(int key) const
{
    return std::find(mOnScreen.begin(), mOnScreen.end(), key) != mOnScreen.end();
}

bool PageCache::evictFor(qint64 bytes, bool readAhead, int keep)
{
    // First the pages off screen, least recently used first; then, for a page being shown,
    // the other pages on screen.
    for (int pass = 0; pass < 2 && mBytes + bytes > mBudget; ++pass) {
        if (pass == 1 && readAhead)
            break;
        for (auto it = mOrder.begin(); it != mOrder.end() && mBytes + bytes > mBudget;) {
            const int key = *it++;
            if (key == keep || (pass == 0 && onScreen(key)))
                continue;
            drop(mSlots.find(key));
        }
    }
    return mBytes + bytes <= mBudget;
}

void PageCache::drop(std::unordered_map<int, Slot>::iterator it)
{
    mBytes -= it->second.cost;
    mOrder.erase(it->second.order);
    mSlots.erase(it);
}

} // namespace duofolio
