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
    Released released(*this);
    std::lock_guard lock(mMutex);
    mBudget = std::max<qint64>(0, bytes);
    while (mBytes > mBudget && !mOrder.empty())
        drop(mSlots.find(mOrder.front()), released);
}

qint64 PageCache::bytes() const
{
    std::lock_guard lock(mMutex);
    return mBytes;
}

int PageCache::count() const
{
    std::lock_guard lock(mMutex);
    return int(std::count_if(mOrder.begin(), mOrder.end(), [](SlotKey k) { return (k >> 32) == Key::Page; }));
}

bool PageCache::contains(int key) const
{
    std::lock_guard lock(mMutex);
    return mSlots.count(slotKey(Key::page(key))) > 0;
}

QList<int> PageCache::keys() const
{
    std::lock_guard lock(mMutex);
    QList<int> keys;
    for (const SlotKey k : mOrder)
        if ((k >> 32) == Key::Page)
            keys.push_back(int(quint32(k)));
    return keys;
}

std::optional<PageCache::Page> PageCache::find(int key)
{
    std::lock_guard lock(mMutex);
    const auto it = mSlots.find(slotKey(Key::page(key)));
    if (it == mSlots.end())
        return std::nullopt;
    mOrder.splice(mOrder.end(), mOrder, it->second.order);
    return it->second.page;
}

bool PageCache::insert(quint64 generation, int key, const Page& page, bool readAhead)
{
    Released released(*this);
    std::lock_guard lock(mMutex);
    if (generation != mGeneration || page.image.isNull()
        || (readAhead && mSlots.count(slotKey(Key::page(key))) > 0))
        return false;
    Slot slot;
    slot.page = page;
    slot.cost = costOf(page.image);
    if (!insertSlot(slotKey(Key::page(key)), std::move(slot), readAhead, released))
        return false;
    mVersions[key] = { page.image.cacheKey(), page.stamp, page.image.size() };
    return true;
}

std::optional<PageCache::Version> PageCache::versionOf(int key) const
{
    std::lock_guard lock(mMutex);
    const auto it = mVersions.find(key);
    if (it == mVersions.end())
        return std::nullopt;
    return it->second;
}

void PageCache::releaseUnwanted(int pages, int spreads)
{
    Released released(*this);
    std::lock_guard lock(mMutex);
    // The most recently used first: those stay while there are reads to lend memory to.
    std::vector<SlotKey> unwanted;
    for (auto it = mOrder.rbegin(); it != mOrder.rend(); ++it) {
        if (*it == kSpareKey || rankOf(*it) >= 0)
            continue;
        int& left = (*it >> 32) == Key::Page ? pages : spreads;
        if (left-- <= 0)
            unwanted.push_back(*it);
    }
    for (const SlotKey k : unwanted)
        drop(mSlots.find(k), released);
}

QImage PageCache::takeUnwantedSpread(QSize size)
{
    Released released(*this);
    std::lock_guard lock(mMutex);
    for (auto& [k, slot] : mSlots) {
        QImage& picture = slot.spread.picture;
        if ((k >> 32) != Key::Spread || rankOf(k) >= 0 || !slot.spread.recipe.composed || picture.size() != size
            || !picture.isDetached())
            continue;
        QImage taken = std::move(picture);
        picture = QImage();
        drop(mSlots.find(k), released);
        return taken;
    }
    return {};
}

void PageCache::remove(int key)
{
    Released released(*this);
    std::lock_guard lock(mMutex);
    const auto it = mSlots.find(slotKey(Key::page(key)));
    if (it != mSlots.end())
        drop(it, released);
}

bool PageCache::makeRoom(qint64 bytes, int key, bool readAhead, QImage* reusable)
{
    Released released(*this);
    std::lock_guard lock(mMutex);
    // Read ahead, a page no longer wanted (one left by releaseUnwanted) of the very size lends
    // its memory even when there is room.
    if (reusable && readAhead) {
        for (auto& [k, slot] : mSlots) {
            if ((k >> 32) != Key::Page || rankOf(k) >= 0 || slot.page.image.sizeInBytes() != bytes
                || !slot.page.image.isDetached())
                continue;
            *reusable = std::move(slot.page.image);
            slot.page.image = QImage();
            drop(mSlots.find(k), released);
            break;
        }
    }
    const bool room
        = bytes <= limit(readAhead) && evictFor(bytes, slotKey(Key::page(key)), readAhead, released);
    if (reusable && reusable->isNull()) {
        for (QImage& image : released.images) {
            if (image.sizeInBytes() == bytes && image.isDetached()) {
                *reusable = std::move(image);
                break;
            }
        }
    }
    return room;
}

void PageCache::setWanted(const std::vector<int>& keys)
{
    std::vector<Key> ranked;
    ranked.reserve(keys.size());
    for (const int key : keys)
        ranked.push_back(Key::page(key));
    setWantedSlots(ranked);
}

void PageCache::setWantedSlots(const std::vector<Key>& keys)
{
    std::lock_guard lock(mMutex);
    mRank.clear();
    for (size_t i = 0; i < keys.size(); ++i)
        mRank.try_emplace(slotKey(keys[i]), int(i));
}

void PageCache::wantLast(const std::vector<int>& pages)
{
    std::lock_guard lock(mMutex);
    int last = -1;
    for (const auto& [key, rank] : mRank)
        last = std::max(last, rank);
    for (const int page : pages) {
        const auto it = mRank.find(slotKey(Key::page(page)));
        if (it != mRank.end())
            it->second = ++last;
    }
}

bool PageCache::makeRoomForSpread(qint64 bytes, int start)
{
    Released released(*this);
    std::lock_guard lock(mMutex);
    return bytes <= limit(true) && evictFor(bytes, slotKey(Key::spread(start)), true, released);
}

bool PageCache::insertSpread(quint64 generation, int start, const SpreadPicture& spread)
{
    Released released(*this);
    std::lock_guard lock(mMutex);
    if (generation != mGeneration || spread.picture.isNull())
        return false;
    Slot slot;
    slot.spread = spread;
    slot.cost = costOf(spread);
    return insertSlot(slotKey(Key::spread(start)), std::move(slot), true, released);
}

std::optional<SpreadPicture> PageCache::findSpread(int start) const
{
    std::lock_guard lock(mMutex);
    const auto it = mSlots.find(slotKey(Key::spread(start)));
    if (it == mSlots.end())
        return std::nullopt;
    return it->second.spread;
}

std::optional<SpreadPicture> PageCache::spreadHolding(qint64 pageKey) const
{
    std::lock_guard lock(mMutex);
    for (const auto& [key, slot] : mSlots)
        if (!slot.spread.picture.isNull() && slot.spread.recipe.composed
            && (slot.spread.recipe.right == pageKey || slot.spread.recipe.left == pageKey))
            return slot.spread;
    return std::nullopt;
}

std::optional<SpreadPicture> PageCache::takeSpread(const SpreadRecipe& recipe)
{
    Released released(*this);
    std::lock_guard lock(mMutex);
    for (auto it = mSlots.begin(); it != mSlots.end(); ++it) {
        if ((it->first >> 32) != Key::Spread || !(it->second.spread.recipe == recipe))
            continue;
        SpreadPicture spread = std::move(it->second.spread);
        drop(it, released);
        return spread;
    }
    return std::nullopt;
}

std::optional<SpreadPicture> PageCache::takeSpreadAt(int start)
{
    Released released(*this);
    std::lock_guard lock(mMutex);
    const auto it = mSlots.find(slotKey(Key::spread(start)));
    if (it == mSlots.end())
        return std::nullopt;
    SpreadPicture spread = std::move(it->second.spread);
    drop(it, released);
    return spread;
}

int PageCache::spreadCount() const
{
    std::lock_guard lock(mMutex);
    return int(
        std::count_if(mOrder.begin(), mOrder.end(), [](SlotKey k) { return (k >> 32) == Key::Spread; }));
}

QImage PageCache::keepSpare(QImage picture)
{
    if (picture.isNull() || !picture.isDetached())
        return picture;
    Released released(*this);
    std::lock_guard lock(mMutex);
    Slot slot;
    slot.cost = costOf(picture);
    slot.page.image = std::move(picture);
    const auto old = mSlots.find(kSpareKey);
    if (old != mSlots.end())
        drop(old, released);
    // Not wanted: it pushes out only what is not wanted either.
    if (slot.cost > limit(true) || !evictFor(slot.cost, kSpareKey, true, released))
        return std::move(slot.page.image);
    mOrder.push_back(kSpareKey);
    slot.order = std::prev(mOrder.end());
    mBytes += slot.cost;
    mSlots.emplace(kSpareKey, std::move(slot));
    return {};
}

QImage PageCache::takeSpare(QSize size)
{
    std::lock_guard lock(mMutex);
    const auto it = mSlots.find(kSpareKey);
    if (it == mSlots.end() || it->second.page.image.size() != size)
        return {};
    QImage spare = std::move(it->second.page.image);
    mBytes -= it->second.cost;
    mOrder.erase(it->second.order);
    mSlots.erase(it);
    return spare;
}

void PageCache::setOnScreen(qint64 bytes)
{
    std::lock_guard lock(mMutex);
    mOnScreen = std::max<qint64>(0, bytes);
}

qint64 PageCache::onScreen() const
{
    std::lock_guard lock(mMutex);
    return mOnScreen;
}

void PageCache::clear()
{
    Released released(*this);
    std::lock_guard lock(mMutex);
    while (!mOrder.empty())
        drop(mSlots.find(mOrder.front()), released);
    mOrder.clear();
    mRank.clear();
    mVersions.clear();
    mBytes = 0;
    ++mGeneration;
}

quint64 PageCache::generation() const
{
    std::lock_guard lock(mMutex);
    return mGeneration;
}

int PageCache::rankOf(SlotKey key) const
{
    const auto it = mRank.find(key);
    return it == mRank.end() ? -1 : it->second;
}

bool PageCache::insertSlot(SlotKey key, Slot slot, bool readAhead, Released& released)
{
    if (slot.cost > limit(readAhead))
        return false;
    const auto old = mSlots.find(key);
    if (old != mSlots.end())
        drop(old, released);
    if (!evictFor(slot.cost, key, readAhead, released))
        return false;
    mOrder.push_back(key);
    slot.order = std::prev(mOrder.end());
    mBytes += slot.cost;
    mSlots.emplace(key, std::move(slot));
    return true;
}

bool PageCache::evictFor(qint64 bytes, SlotKey key, bool readAhead, Released& released)
{
    const qint64 room = limit(readAhead);
    if (mBytes + bytes <= room)
        return true;
    // What is read ahead makes way only for what is wanted more; what is not wanted (the
    // spare), only among what is not wanted either.
    const int own = rankOf(key);
    if (readAhead && own < 0 && key != kSpareKey)
        return false;
    // What is no longer wanted, least recently used first.
    for (auto it = mOrder.begin(); it != mOrder.end() && mBytes + bytes > room;) {
        const SlotKey k = *it++;
        if (k != key && rankOf(k) < 0)
            drop(mSlots.find(k), released);
    }
    if (key == kSpareKey)
        return mBytes + bytes <= room;
    // Then the wanted ones, the least wanted first.
    std::vector<std::pair<int, SlotKey>> wanted; // rank, key
    for (const SlotKey k : mOrder)
        if (const int rank = rankOf(k); k != key && rank >= 0 && (!readAhead || rank > own))
            wanted.emplace_back(rank, k);
    std::sort(wanted.begin(), wanted.end(), std::greater<>());
    for (const auto& [rank, k] : wanted) {
        if (mBytes + bytes <= room)
            break;
        drop(mSlots.find(k), released);
    }
    return mBytes + bytes <= room;
}

void PageCache::drop(std::unordered_map<SlotKey, Slot>::iterator it, Released& released)
{
    mBytes -= it->second.cost;
    mOrder.erase(it->second.order);
    if (!it->second.page.image.isNull())
        released.push_back(std::move(it->second.page.image));
    if (!it->second.spread.picture.isNull())
        released.push_back(std::move(it->second.spread.picture));
    if (!it->second.spread.reduced.isNull())
        released.push_back(std::move(it->second.spread.reduced));
    mSlots.erase(it);
}

} // namespace duofolio
