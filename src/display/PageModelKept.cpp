// SPDX-License-Identifier: MIT
// The page model's spreads kept composed (ahead of their display, or as they left the screen),
// known by the pages they were made of also once those pages are let go.
#include "display/PageModel.h"

namespace duofolio {

bool PageModel::isComposed(int start, const SpreadStyle& style) const
{
    const std::optional<SpreadRecipe> recipe = readyRecipe(start, style.habaTaka);
    const std::optional<SpreadPicture> kept = recipe ? mCache.findSpread(start) : std::nullopt;
    return kept && kept->recipe == *recipe;
}

std::optional<SpreadRecipe> PageModel::readyRecipe(int start, Arrangement habaTaka) const
{
    const ShownSpread spread = shownSpreadAt(start);
    if (spread.pair.first < 0)
        return std::nullopt;
    // The page as it was kept last, when its file is still the one it was read from.
    const auto keyOf = [this](int index) -> qint64 {
        const std::optional<PageCache::Version> version = mCache.versionOf(index);
        return version && version->stamp == source().stampOf(refOf(index)) ? version->cacheKey : 0;
    };
    const qint64 right = keyOf(spread.pair.first);
    if (right == 0)
        return std::nullopt;
    if (spread.single())
        return SpreadRecipe { right, 0, kModeT, habaTaka, !source().showsSinglePagesAsTheyAre() };
    const qint64 left = spread.pair.second == spread.pair.first ? right : keyOf(spread.pair.second);
    if (left == 0)
        return std::nullopt;
    return SpreadRecipe { right, left, spread.mode, habaTaka, true };
}

std::optional<SpreadPicture> PageModel::takeReady(int start, Arrangement habaTaka)
{
    const std::optional<SpreadRecipe> recipe = readyRecipe(start, habaTaka);
    if (!recipe || !recipe->composed)
        return std::nullopt;
    return mCache.takeSpread(*recipe);
}

void PageModel::keepLeaving(QImage picture, QImage reduction)
{
    const ComposedSpread& shown = mComposed;
    if (shown.start >= 0 && shown.start < count() && !picture.isNull() && picture.cacheKey() == shown.spread
        && picture.isDetached()) {
        SpreadPicture spread;
        spread.recipe
            = { shown.right, shown.left, PageMode(shown.pageMode), Arrangement(shown.habaTaka), true };
        spread.picture = std::move(picture);
        spread.reduced = std::move(reduction);
        if (mCache.makeRoomForSpread(PageCache::costOf(spread), shown.start)
            && mCache.insertSpread(mCache.generation(), shown.start, spread))
            return;
        picture = std::move(spread.picture);
    }
    keepSpare(std::move(picture));
}

} // namespace duofolio
