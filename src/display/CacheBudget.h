// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

namespace duofolio {

// What reading a book needs kept in memory, from the sizes met so far: the largest page
// decoded, the largest spread composed (or put on screen) and the largest reduction made for
// fit, and how many spreads are read ahead on each side of the one shown.
struct CacheNeed {
    qint64 page = 0;
    qint64 spread = 0; // 0 while none was composed: taken as two pages side by side
    qint64 reduction = 0; // 0 with fit off
    int depth = 1;
};

// The page cache's automatic budget in bytes: the spreads composed on every side and the one on
// screen (each with its reduction for fit), and room for the pair of pages being read for the
// next spread to be composed of. A spread composed holds its pages' pixels: its pages are not
// counted (they are kept only while there is room). At least kSmallestCacheBudget, at most
// `ceiling` (0: none).
qint64 cacheBudgetForNeed(const CacheNeed& need, qint64 ceiling = 0);

inline constexpr qint64 kSmallestCacheBudget = qint64(16) << 20;

} // namespace duofolio
