// SPDX-License-Identifier: MIT
#include "display/CacheBudget.h"

#include <gtest/gtest.h>

using namespace duofolio;

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
constexpr qint64 kPage = qint64(1800) * 2560 * 4; // a scanned comic page, decoded
constexpr qint64 kPage8K = qint64(7680) * 4320 * 4;
constexpr qint64 kReduction = qint64(1600) * 1000 * 4; // a spread fitted into the window

} // namespace

// The budget is what the spreads around the reader need, from the sizes met, not the machine's
// memory: every spread composed around it and the one on screen, and a pair of pages in hand.
TEST(CacheBudget, IsWhatTheSpreadsAroundTheReaderNeed)
{
    const struct {
        const char* what;
        CacheNeed need;
        qint64 ceiling;
        qint64 budget;
    } rows[] = {
        { "nothing read yet", {}, 0, kSmallestCacheBudget },
        { "small pages", { 30 * 40 * 4, 0, 0, 1 }, 0, kSmallestCacheBudget },
        // 3 spreads of two pages (next, previous, on screen) + 2 in hand
        { "comic pages, no spread composed yet", { kPage, 0, 0, 1 }, 0, 8 * kPage },
        { "comic pages, spreads of two pages", { kPage, 2 * kPage, 0, 1 }, 0, 8 * kPage },
        { "a spread brought to a common height", { kPage, 3 * kPage, 0, 1 }, 0, 11 * kPage },
        { "fit on: each spread with its reduction", { kPage, 2 * kPage, kReduction, 1 }, 0,
            8 * kPage + 3 * kReduction },
        { "two spreads read ahead on each side", { kPage, 2 * kPage, 0, 2 }, 0, 10 * kPage + 2 * kPage },
        { "nothing read ahead", { kPage, 2 * kPage, 0, 0 }, 0, 2 * kPage + 2 * kPage },
        { "8K pages, under the ceiling", { kPage8K, 2 * kPage8K, 0, 1 }, 1024 * kMiB, 8 * kPage8K },
        { "8K pages two spreads deep, held to the ceiling", { kPage8K, 2 * kPage8K, 0, 2 }, 1024 * kMiB,
            1024 * kMiB },
        { "under the ceiling, the need", { kPage, 2 * kPage, 0, 1 }, 1024 * kMiB, 8 * kPage },
        { "a ceiling below the smallest budget", { kPage, 0, 0, 1 }, kMiB, kSmallestCacheBudget },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(cacheBudgetForNeed(row.need, row.ceiling), row.budget);
    }
}
