// SPDX-License-Identifier: MIT
#include "display/CacheBudget.h"

#include <algorithm>

namespace duofolio {

qint64 cacheBudgetForNeed(const CacheNeed& need, qint64 ceiling)
{
    const qint64 page = std::max<qint64>(0, need.page);
    const qint64 spread = need.spread > 0 ? need.spread : 2 * page;
    const qint64 depth = std::max(0, need.depth);
    const qint64 composed = (spread + std::max<qint64>(0, need.reduction)) * (2 * depth + 1);
    const qint64 inHand = 2 * page;
    const qint64 budget = std::max(kSmallestCacheBudget, composed + inHand);
    return ceiling > 0 ? std::min(budget, std::max(ceiling, kSmallestCacheBudget)) : budget;
}

} // namespace duofolio
