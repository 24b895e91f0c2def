// SPDX-License-Identifier: MIT
#include "display/PageCache.h"

#include <gtest/gtest.h>

using namespace duofolio;

namespace {

// A page of 100 x 100 pixels: 40,000 bytes.
constexpr qint64 kPage = 100 * 100 * 4;

PageCache::Page page(QRgb colour = qRgb(1, 2, 3))
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return { image, {} };
}

QList<int> keysOf(const PageCache& cache)
{
    return cache.keys();
}

} // namespace

TEST(PageCache, KeepsWithinItsBudgetPushingOutTheLeastRecentlyUsedFirst)
{
    PageCache cache(3 * kPage);
    const quint64 g = cache.generation();
    for (int key : { 0, 1, 2 })
        ASSERT_TRUE(cache.insert(g, key, page(), false));
    EXPECT_EQ(cache.bytes(), 3 * kPage);
    ASSERT_TRUE(cache.find(0).has_value()); // 0 is now the most recently used
    EXPECT_EQ(keysOf(cache), QList<int>({ 1, 2, 0 }));

    ASSERT_TRUE(cache.insert(g, 3, page(), false));
    EXPECT_EQ(keysOf(cache), QList<int>({ 2, 0, 3 })) << "1 was the least recently used";
    EXPECT_FALSE(cache.find(1).has_value());
    EXPECT_EQ(cache.bytes(), 3 * kPage);

    cache.setBudget(kPage + 1);
    EXPECT_EQ(keysOf(cache), QList<int>({ 3 }));
    EXPECT_LE(cache.bytes(), cache.budget());

    ASSERT_TRUE(cache.insert(g, 3, page(qRgb(9, 9, 9)), false)); // replaced, not counted twice
    EXPECT_EQ(cache.bytes(), kPage);
    EXPECT_EQ(cache.find(3)->image.pixel(0, 0), qRgb(9, 9, 9));
}

TEST(PageCache, APageReadAheadMakesWayOnlyAmongPagesWantedLess)
{
    PageCache cache(4 * kPage);
    const quint64 g = cache.generation();
    for (int key : { 9, 4, 5, 6 })
        ASSERT_TRUE(cache.insert(g, key, page(), false));
    // On screen 4 and 5; then the next spread 6, 7; then the previous one 2, 3.
    cache.setWanted({ 4, 5, 6, 7, 2, 3 });

    EXPECT_TRUE(cache.insert(g, 7, page(), true)) << "9 is wanted no more";
    EXPECT_EQ(keysOf(cache), QList<int>({ 4, 5, 6, 7 }));
    EXPECT_FALSE(cache.makeRoom(kPage, 2, true)) << "the previous spread never pushes out the next";
    EXPECT_FALSE(cache.insert(g, 2, page(), true));
    EXPECT_FALSE(cache.insert(g, 8, page(), true)) << "a page not wanted makes no room";
    EXPECT_EQ(keysOf(cache), QList<int>({ 4, 5, 6, 7 }));

    // The user went on to 6: the old spread on screen is now the previous one, wanted less.
    cache.setWanted({ 6, 7, 8, 9, 4, 5 });
    EXPECT_TRUE(cache.insert(g, 8, page(), true));
    EXPECT_EQ(keysOf(cache), QList<int>({ 4, 6, 7, 8 })) << "5 was wanted least";

    // A page being shown may push out any other, the least wanted first, those on screen last.
    cache.setWanted({ 1, 0 });
    ASSERT_TRUE(cache.find(8).has_value());
    EXPECT_TRUE(cache.insert(g, 1, page(), false));
    EXPECT_EQ(keysOf(cache), QList<int>({ 6, 7, 8, 1 })) << "4 was the least recently used";
    cache.setWanted({ 0, 1, 6, 7, 8 });
    EXPECT_TRUE(cache.makeRoom(2 * kPage, 0, false));
    EXPECT_EQ(keysOf(cache), QList<int>({ 6, 1 })) << "8, then 7: the least wanted first";
}

TEST(PageCache, KeepsNothingTooLargeNothingWithoutABudgetAndNothingOfAnOlderList)
{
    const struct {
        const char* name;
        qint64 budget;
        bool clearFirst; // the list was replaced while the page was being read
        bool kept;
    } rows[] = {
        { "fits", kPage, false, true },
        { "larger than the whole budget", kPage - 1, false, false },
        { "no budget", 0, false, false },
        { "read for the list before", kPage, true, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PageCache cache(row.budget);
        const quint64 readFor = cache.generation();
        if (row.clearFirst)
            cache.clear();
        EXPECT_EQ(cache.insert(readFor, 1, page(), false), row.kept);
        EXPECT_EQ(cache.contains(1), row.kept);
        EXPECT_LE(cache.bytes(), cache.budget());
    }
}

TEST(PageCache, ClearDropsEveryPageAndStartsANewGeneration)
{
    PageCache cache(4 * kPage);
    const quint64 g = cache.generation();
    cache.insert(g, 0, page(), false);
    cache.insert(g, 1, page(), true);
    cache.clear();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(cache.bytes(), 0);
    EXPECT_NE(cache.generation(), g);
    EXPECT_TRUE(cache.insert(cache.generation(), 0, page(), false));
}
