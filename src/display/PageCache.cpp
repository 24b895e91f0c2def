// SPDX-License-Identifier: MIT
#include "display/PageCache.h"

#include <algorithm>
#include <functional>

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
    if (!evictFor(cost, key, readAhead))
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

bool PageCache::makeRoom(qint64 bytes, int key, bool readAhead)
{
    std::lock_guard lock(mMutex);
    return bytes <= mBudget && evictFor(bytes, key, readAhead);
}

void PageCache::setWanted(const std::vector<int>& keys)
{
    std::lock_guard lock(mMutex);
    mRank.clear();
    for (size_t i = 0; i < keys.size(); ++i)
        mRank.try_emplace(keys[i], int(i));
}

void PageCache::clear()
{
    std::lock_guard lock(mMutex);
    mSlots.clear();
    mOrder.clear();
    mRank.clear();
    mBytes = 0;
    ++mGeneration;
}

quint64 PageCache::generation() const
{
    std::lock_guard lock(mMutex);
    return mGeneration;
}

bool PageCache::evictFor(qint64 bytes, int key, bool readAhead)
{
    if (mBytes + bytes <= mBudget)
        return true;
    const auto rankOf = [this](int k) {
        const auto it = mRank.find(k);
        return it == mRank.end() ? -1 : it->second;
    };
    // A page read ahead makes way only for pages wanted more; one that is not wanted, for none.
    const int own = rankOf(key);
    if (readAhead && own < 0)
        return false;
    // Pages no longer wanted, least recently used first.
    for (auto it = mOrder.begin(); it != mOrder.end() && mBytes + bytes > mBudget;) {
        const int k = *it++;
        if (k != key && rankOf(k) < 0)
            drop(mSlots.find(k));
    }
    // Then the wanted ones, the least wanted first.
    std::vector<std::pair<int, int>> wanted; // rank, key
    for (const int k : mOrder)
        if (const int rank = rankOf(k); k != key && rank >= 0 && (!readAhead || rank > own))
            wanted.emplace_back(rank, k);
    std::sort(wanted.begin(), wanted.end(), std::greater<>());
    for (const auto& [rank, k] : wanted) {
        if (mBytes + bytes <= mBudget)
            break;
        drop(mSlots.find(k));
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
