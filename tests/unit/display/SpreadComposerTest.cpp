// SPDX-License-Identifier: MIT
#include "display/SpreadComposer.h"

#include "base/Error.h"
#include "setup/ViewerState.h"

#include <gtest/gtest.h>

using namespace duofolio;

namespace {

struct Rect {
    float x, y, w, h;
};

struct GeometryCase {
    const char* name;
    QSize right, left;
    Arrangement habaTaka;
    PageMode pageMode;
    QSize spread;
    bool drawLeft;
    Rect leftDest, rightDest;
    float scale;
};

void expectRect(const FloatRect& got, const Rect& want, const char* which)
{
    SCOPED_TRACE(which);
    EXPECT_EQ(got.left, want.x);
    EXPECT_EQ(got.top, want.y);
    EXPECT_EQ(got.width(), want.w);
    EXPECT_EQ(got.height(), want.h);
    EXPECT_EQ(got.right, want.x + want.w);
}

const GeometryCase kGeometry[] = {
    { "W taller left", { 600, 800 }, { 500, 1000 }, kArrangeW, kModeR, { 1100, 1000 }, true,
        { 0, 0, 500, 1000 }, { 500, 0, 600, 800 }, 1 },
    { "H taller left", { 600, 800 }, { 500, 1000 }, kArrangeH, kModeL, { 1250, 1000 }, true,
        { 0, 0, 500, 1000 }, { 500, 0, 750, 1000 }, 1.25f },
    { "W taller right", { 500, 1000 }, { 600, 800 }, kArrangeW, kModeL, { 1100, 1000 }, true,
        { 0, 0, 600, 800 }, { 600, 0, 500, 1000 }, 1 },
    { "H taller right", { 500, 1000 }, { 600, 800 }, kArrangeH, kModeR, { 1250, 1000 }, true,
        { 0, 0, 750, 1000 }, { 750, 0, 500, 1000 }, 1.25f },
    { "W equal heights", { 600, 800 }, { 500, 800 }, kArrangeW, kModeR, { 1100, 800 }, true,
        { 0, 0, 500, 800 }, { 500, 0, 600, 800 }, 1 },
    { "H equal heights", { 600, 800 }, { 500, 800 }, kArrangeH, kModeL, { 1100, 800 }, true,
        { 0, 0, 500, 800 }, { 500, 0, 600, 800 }, 1 },
    { "H inexact ratio", { 333, 700 }, { 500, 1000 }, kArrangeH, kModeR, { 976, 1000 }, true,
        { 0, 0, 500, 1000 }, { 500, 0, 475.71429443359375f, 1000 }, 1.4285714626312256f },
    { "H half rounds down to even", { 403, 800 }, { 500, 1200 }, kArrangeH, kModeR, { 1104, 1200 }, true,
        { 0, 0, 500, 1200 }, { 500, 0, 604.5f, 1200 }, 1.5f },
    { "H half rounds up to even", { 401, 800 }, { 500, 1200 }, kArrangeH, kModeL, { 1102, 1200 }, true,
        { 0, 0, 500, 1200 }, { 500, 0, 601.5f, 1200 }, 1.5f },
    { "W single page", { 600, 800 }, { 0, 0 }, kArrangeW, kModeT, { 600, 800 }, false, { 0, 0, 0, 0 },
        { 0, 0, 600, 800 }, 1 },
    { "H single page", { 600, 800 }, { 0, 0 }, kArrangeH, kModeT, { 600, 800 }, false, { 0, 0, 0, 0 },
        { 0, 0, 600, 800 }, 1 },
    // A page that decoded to nothing: the other page is shown alone, nothing divides by zero.
    { "H empty left page", { 600, 800 }, { 0, 0 }, kArrangeH, kModeR, { 600, 800 }, false, { 0, 0, 0, 0 },
        { 0, 0, 600, 800 }, 1 },
    { "H empty right page", { 0, 0 }, { 500, 1000 }, kArrangeH, kModeL, { 500, 1000 }, true,
        { 0, 0, 500, 1000 }, { 500, 0, 0, 0 }, 1 },
};

} // namespace

TEST(SpreadGeometry, WorkedExamples)
{
    for (const GeometryCase& c : kGeometry) {
        SCOPED_TRACE(c.name);
        const SpreadGeometry g = spreadGeometry(c.right, c.left, c.pageMode, c.habaTaka);
        EXPECT_EQ(QSize(g.width, g.height), c.spread);
        EXPECT_EQ(g.drawLeft, c.drawLeft);
        EXPECT_EQ(g.scale, c.scale);
        if (c.drawLeft)
            expectRect(g.leftDest, c.leftDest, "bmapL");
        if (g.drawRight)
            expectRect(g.rightDest, c.rightDest, "bmapR");
    }
}

TEST(SpreadGeometry, InexactRatioRightEdgeIsUnrounded)
{
    const SpreadGeometry g = spreadGeometry({ 333, 700 }, { 500, 1000 }, kModeR, kArrangeH);
    EXPECT_EQ(g.rightDest.right, 975.71429443359375f);
}

namespace {

QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

} // namespace

TEST(ComposeSpread, OwnSizesLeaveATransparentStripUnderTheShorterPage)
{
    // Page i at the right in mode R: 600 x 800 red; page i + 1 at the left: 500 x 1000 blue.
    const QImage spread
        = composeSpread(solid(600, 800, Qt::red), solid(500, 1000, Qt::blue), kModeR, kArrangeW);
    ASSERT_EQ(spread.size(), QSize(1100, 1000));
    EXPECT_EQ(spread.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(spread.pixel(0, 0), kBlue);
    EXPECT_EQ(spread.pixel(499, 999), kBlue);
    EXPECT_EQ(spread.pixel(500, 0), kRed);
    EXPECT_EQ(spread.pixel(1099, 799), kRed);
    for (const QPoint p : { QPoint(500, 800), QPoint(1099, 999), QPoint(800, 900) })
        EXPECT_EQ(spread.pixel(p), 0u) << p.x() << "," << p.y();

    // The strip under a shorter left page.
    const QImage other
        = composeSpread(solid(500, 1000, Qt::red), solid(600, 800, Qt::blue), kModeL, kArrangeW);
    ASSERT_EQ(other.size(), QSize(1100, 1000));
    EXPECT_EQ(other.pixel(0, 800), 0u);
    EXPECT_EQ(other.pixel(599, 999), 0u);
    EXPECT_EQ(other.pixel(600, 999), kRed);
}

TEST(ComposeSpread, CommonHeightEnlargesTheShorterPageOnly)
{
    const QImage spread
        = composeSpread(solid(600, 800, Qt::red), solid(500, 1000, Qt::blue), kModeR, kArrangeH);
    ASSERT_EQ(spread.size(), QSize(1250, 1000));
    EXPECT_EQ(spread.pixel(499, 500), kBlue);
    EXPECT_EQ(spread.pixel(501, 0), kRed);
    EXPECT_EQ(spread.pixel(1249, 999), kRed);
    EXPECT_EQ(spread.pixel(900, 998), kRed);

    // A 100-pixel-high page beside a 1000-pixel-high one is drawn ten times larger.
    const QImage tall = composeSpread(solid(50, 1000, Qt::red), solid(20, 100, Qt::blue), kModeR, kArrangeH);
    ASSERT_EQ(tall.size(), QSize(250, 1000));
    EXPECT_EQ(tall.pixel(100, 998), kBlue);
    EXPECT_EQ(tall.pixel(210, 500), kRed);
}

TEST(ComposeSpread, HalvesOfTheWidthGoToTheEvenNeighbour)
{
    EXPECT_EQ(
        composeSpread(solid(403, 800, Qt::red), solid(500, 1200, Qt::blue), kModeR, kArrangeH).width(), 1104);
    EXPECT_EQ(
        composeSpread(solid(401, 800, Qt::red), solid(500, 1200, Qt::blue), kModeR, kArrangeH).width(), 1102);
}

TEST(ComposeSpread, SinglePageSpreadEqualsThePageInBothArrangements)
{
    QImage page(60, 80, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, qRgb(x * 4, y * 3, 7));
    for (Arrangement arrangement : { kArrangeW, kArrangeH }) {
        SCOPED_TRACE(arrangement);
        EXPECT_EQ(composeSpread(page, QImage(), kModeT, arrangement), page);
    }
}

TEST(ComposeSpread, OtherFormatsArePremultipliedFirst)
{
    QImage rgb(10, 10, QImage::Format_RGB888);
    rgb.fill(Qt::green);
    QImage alpha(10, 20, QImage::Format_ARGB32);
    alpha.fill(QColor(255, 0, 0, 128));
    const QImage spread = composeSpread(rgb, alpha, kModeR, kArrangeW);
    ASSERT_EQ(spread.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(spread.pixel(15, 15), 0u) << "strip below the shorter page";
    EXPECT_EQ(spread.pixel(12, 5), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(spread.pixel(3, 15)), 128);
}

TEST(ComposeSpread, EmptyPageShowsTheOtherPage)
{
    const QImage page = solid(30, 40, Qt::red);
    for (Arrangement arrangement : { kArrangeW, kArrangeH }) {
        SCOPED_TRACE(arrangement);
        EXPECT_EQ(composeSpread(page, QImage(), kModeR, arrangement), page);
        EXPECT_EQ(composeSpread(QImage(), page, kModeL, arrangement), page);
    }
    EXPECT_TRUE(composeSpread(QImage(), QImage(), kModeR, kArrangeH).isNull());
}

TEST(ComposeSpread, TooLargeASpreadIsAnErrorNamingItsSize)
{
    struct Case {
        QSize right, left;
        Arrangement arrangement;
        const char* size;
    };
    const Case cases[] = {
        { { 10, 20000 }, { 20000, 1 }, kArrangeH, "400000010 x 20000" }, // wider than any picture
        { { 200000, 1 }, { 200000, 1 }, kArrangeW, "400000 x 1" },
        { { 1, 20000 }, { 13, 1 }, kArrangeH, "260001 x 20000" }, // more pixels than allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        try {
            composeSpread(solid(c.right.width(), c.right.height(), Qt::red),
                solid(c.left.width(), c.left.height(), Qt::blue), kModeR, c.arrangement);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.size))) << e.message().toStdString();
        }
    }
}
