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

// Spreads composed ahead and the spare share the budget with the pages; what is read or
// composed ahead also leaves room for the picture on screen, which the cache does not hold.
TEST(PageCache, SpreadsComposedAheadAndThePictureOnScreenCountInTheBudget)
{
    using Key = PageCache::Key;
    PageCache cache(6 * kPage);
    const quint64 g = cache.generation();
    const auto spreadOf = [](qint64 right, qint64 left) {
        QImage picture(200, 100, QImage::Format_ARGB32_Premultiplied); // two pages' worth
        picture.fill(Qt::green);
        return SpreadPicture { { right, left, kModeR, kArrangeW, true }, picture, QImage() };
    };
    cache.setOnScreen(2 * kPage); // the spread of pages 0 and 1
    cache.setWantedSlots({ Key::page(0), Key::page(1), Key::page(2), Key::page(3), Key::spread(2) });
    for (int key : { 0, 1 })
        ASSERT_TRUE(cache.insert(g, key, page(), false));
    for (int key : { 2, 3 })
        ASSERT_TRUE(cache.insert(g, key, page(), true));
    EXPECT_FALSE(cache.makeRoomForSpread(2 * kPage, 2)) << "only the pages wanted more would make room";
    EXPECT_FALSE(cache.insertSpread(g, 2, spreadOf(2, 3)));
    EXPECT_EQ(cache.bytes(), 4 * kPage);

    cache.setOnScreen(0); // the picture on screen is a kept page (a single page shown as it is)
    EXPECT_TRUE(cache.insertSpread(g, 2, spreadOf(2, 3)));
    EXPECT_EQ(cache.bytes(), 6 * kPage);
    EXPECT_EQ(cache.count(), 4) << "pages only";
    EXPECT_FALSE(cache.keepSpare(spreadOf(0, 1).picture).isNull()) << "the spare pushes out nothing wanted";

    EXPECT_FALSE(cache.takeSpread({ 2, 3, kModeL, kArrangeW, true }).has_value()) << "made for mode R";
    EXPECT_FALSE(cache.takeSpread({ 3, 2, kModeR, kArrangeW, true }).has_value()) << "other pages";
    const std::optional<SpreadPicture> taken = cache.takeSpread({ 2, 3, kModeR, kArrangeW, true });
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(cache.bytes(), 4 * kPage);
    EXPECT_EQ(cache.spreadCount(), 0);

    // Pages 0 and 1 are no longer wanted: the spare may push them out.
    cache.setWantedSlots({ Key::page(2), Key::page(3) });
    EXPECT_FALSE(cache.keepSpare(taken->picture).isNull()) << "still shared by `taken`";
    QImage spare = spreadOf(4, 5).picture;
    EXPECT_TRUE(cache.keepSpare(std::move(spare)).isNull());
    EXPECT_EQ(cache.bytes(), 6 * kPage);
    EXPECT_TRUE(cache.takeSpare(QSize(100, 100)).isNull()) << "another size";
    EXPECT_EQ(cache.takeSpare(QSize(200, 100)).size(), QSize(200, 100));
    EXPECT_EQ(cache.bytes(), 4 * kPage);
}
