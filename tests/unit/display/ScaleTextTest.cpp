// SPDX-License-Identifier: MIT
#include "display/ScaleText.h"

#include "display/PageModes.h"
#include "setup/ViewerState.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace duofolio;

TEST(ScaleText, GeneralFormatCutToFiveCharacters)
{
    QLocale::setDefault(QLocale::c());
    const struct {
        float scale;
        const char* text;
    } cases[] = {
        { 1.0f, "1" },
        { 2.5f, "2.5" },
        { 10.0f, "10" },
        { 1.1f, "1.100" },
        { 0.1f, "0.100" },
        { 0.7386f, "0.738" },
        { 0.01f, "0.009" },
        { 0.5f, "0.5" },
        { 9.9f, "9.899" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scaleText(c.scale), QString::fromLatin1(c.text));
    }
}

TEST(ScaleText, UsesTheLocaleDecimalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(scaleText(1.1f), QStringLiteral("1,100"));
    QLocale::setDefault(QLocale::c());
}

TEST(PagePair, NextPageWrapsAndModeLExchanges)
{
    const struct {
        int selected, count;
        PageMode mode;
        int first, second;
    } cases[] = {
        { 0, 5, kModeR, 0, 1 },
        { 3, 5, kModeR, 3, 4 },
        { 4, 5, kModeR, 4, 0 }, // last pairs with first
        { 0, 1, kModeR, 0, 0 }, // a single entry is shown twice
        { 0, 5, kModeL, 1, 0 },
        { 4, 5, kModeL, 0, 4 },
        { 0, 1, kModeL, 0, 0 },
        { 2, 5, kModeT, 2, 3 },
        { 4, 5, kModeT, 4, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << "/" << c.count << " mode " << c.mode);
        const PagePair pair = pagePair(c.selected, c.count, c.mode);
        EXPECT_EQ(pair.first, c.first);
        EXPECT_EQ(pair.second, c.second);
    }
}

TEST(PageModes, CycleRLTAndArrangementSwitch)
{
    PageMode mode = kModeR;
    for (const auto& [wantMode, wantStep, wantText] :
        { std::tuple { kModeL, 2, "L" }, std::tuple { kModeT, 1, "T" }, std::tuple { kModeR, 2, "R" } }) {
        const PageModeStep step = nextPageMode(mode);
        EXPECT_EQ(step.pageMode, wantMode);
        EXPECT_EQ(step.pageStep, wantStep);
        EXPECT_EQ(step.buttonText, QString::fromLatin1(wantText));
        mode = step.pageMode;
    }
    EXPECT_EQ(nextArrangement(kArrangeW).habaTaka, kArrangeH);
    EXPECT_EQ(nextArrangement(kArrangeW).buttonText, QStringLiteral("H"));
    EXPECT_EQ(nextArrangement(kArrangeH).habaTaka, kArrangeW);
    EXPECT_EQ(nextArrangement(kArrangeH).buttonText, QStringLiteral("W"));
}
