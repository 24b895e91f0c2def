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

namespace {

// The page `page` cut from a spread composed by `recipe`, when it stands there at its own size.
std::optional<QImage> cutPage(const QImage& spread, const SpreadRecipe& recipe, const PageCache::Version& page)
{
    if (spread.isNull() || !recipe.composed || page.size.isEmpty())
        return std::nullopt;
    const bool single = recipe.pageMode == kModeT || recipe.left == 0;
    const bool isRight = recipe.right == page.cacheKey;
    if (!isRight && (single || recipe.left != page.cacheKey))
        return std::nullopt;
    // The other page, when both stand in the spread at their own size side by side.
    const QSize other = single ? QSize() : QSize(spread.width() - page.size.width(), page.size.height());
    const SpreadGeometry g = spreadGeometry(isRight ? page.size : other, isRight ? other : page.size,
        recipe.pageMode, recipe.habaTaka);
    if (g.width != spread.width() || g.height != spread.height())
        return std::nullopt;
    const std::optional<QRect> place = plainPlace(isRight ? g.rightDest : g.leftDest, page.size);
    if (!place || !spread.rect().contains(*place))
        return std::nullopt;
    QImage cut = spread.copy(*place);
    if (cut.isNull())
        return std::nullopt;
    return cut;
}

} // namespace

std::optional<QImage> PageModel::pageFromSpreads(const Task& task, bool readAhead)
{
    // A page let go (the pages of a spread composed are kept only while there is room) stands in
    // a spread still held (the one on screen, or one kept composed) at its own size when that
    // spread holds its pixels as they are: cut from there, nothing is read or decoded.
    if (task.generation != mCache.generation())
        return std::nullopt;
    const std::optional<PageCache::Version> version = mCache.versionOf(task.index);
    if (!version || version->stamp != source().stampOf(task.page))
        return std::nullopt; // never kept, or its file changed: read again
    std::optional<QImage> page;
    const ComposedSpread& shown = mComposed;
    if (!mShownPicture.isNull() && mShownPicture.cacheKey() == shown.spread)
        page = cutPage(mShownPicture, { shown.right, shown.left, PageMode(shown.pageMode),
                                          Arrangement(shown.habaTaka), true }, *version);
    if (!page)
        if (const std::optional<SpreadPicture> kept = mCache.spreadHolding(version->cacheKey))
            page = cutPage(kept->picture, kept->recipe, *version);
    if (!page)
        return std::nullopt;
    if (mCache.makeRoom(PageCache::costOf(*page), task.index, readAhead))
        mCache.insert(task.generation, task.index, { *page, version->stamp }, readAhead);
    return page;
}

void PageModel::keepLeaving(QImage picture, QImage reduction)
{
    if (picture.cacheKey() == mShownPicture.cacheKey())
        mShownPicture = QImage(); // leaving the screen: its memory may be reused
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
