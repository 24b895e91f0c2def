// SPDX-License-Identifier: MIT
// Which pages stand together: books of narrow, wide and not yet known pages, in R, L and T,
// with each option, turned through from the first spread.
#include "display/SpreadPlan.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

using namespace duofolio;

namespace {

// A book by its pages' shapes: 'n' narrow, 'W' wider than tall, '?' size not known yet.
std::vector<bool> wideOf(const char* shapes)
{
    std::vector<bool> wide;
    for (const char* c = shapes; *c; ++c)
        wide.push_back(*c == 'W');
    return wide;
}

QString text(const Spread& spread, int count)
{
    return spread.pages == 2 ? QStringLiteral("%1|%2").arg(spread.first).arg(spread.second(count))
                             : QString::number(spread.first);
}

// The spreads a reader meets turning forward from the first page until the turn wraps.
QString turnedThrough(const SpreadPlan& plan, int step)
{
    QStringList shown;
    int page = 0;
    for (int turns = 0; turns <= plan.count() && page >= 0; ++turns) {
        shown << text(plan.spreadAt(page), plan.count());
        page = plan.next(page, step);
        if (page == 0)
            break;
    }
    return shown.join(u' ');
}

struct Book {
    const char* shapes;
    const char* off; // R and L, both options off: the plain pairing
    const char* cover;
    const char* wide;
    const char* both;
};

const Book kBooks[] = {
    { "nnnnnn", "0|1 2|3 4|5", "0 1|2 3|4 5", "0|1 2|3 4|5", "0 1|2 3|4 5" },
    { "nnnnn", "0|1 2|3 4|0", "0 1|2 3|4", "0|1 2|3 4", "0 1|2 3|4" },
    // wide at the start, at the end, twice in a row, right after the cover, in the middle
    { "Wnnnn", "0|1 2|3 4|0", "0 1|2 3|4", "0 1|2 3|4", "0 1|2 3|4" },
    { "nnnnnW", "0|1 2|3 4|5", "0 1|2 3|4 5", "0|1 2|3 4 5", "0 1|2 3|4 5" },
    { "nnWWnn", "0|1 2|3 4|5", "0 1|2 3|4 5", "0|1 2 3 4|5", "0 1 2 3 4|5" },
    { "nWnnn", "0|1 2|3 4|0", "0 1|2 3|4", "0 1 2|3 4", "0 1 2|3 4" },
    { "nnnWnnn", "0|1 2|3 4|5 6|0", "0 1|2 3|4 5|6", "0|1 2 3 4|5 6", "0 1|2 3 4|5 6" },
    { "WWWW", "0|1 2|3", "0 1|2 3", "0 1 2 3", "0 1 2 3" },
    // a page not known yet is paired as usual
    { "n?Wn", "0|1 2|3", "0 1|2 3", "0|1 2 3", "0 1 2 3" },
    { "n", "0|0", "0", "0", "0" },
    { "W", "0|0", "0", "0", "0" },
};

} // namespace

TEST(SpreadPlan, BooksTurnedThroughInEachModeWithEachOption)
{
    for (const Book& book : kBooks) {
        SCOPED_TRACE(book.shapes);
        const std::vector<bool> wide = wideOf(book.shapes);
        const int count = int(wide.size());
        for (const PageMode mode : { kModeR, kModeL }) {
            SCOPED_TRACE(mode);
            const auto plan = [&](bool cover, bool widePage) {
                return turnedThrough(SpreadPlan(count, mode, { cover, widePage }, wide, -1), 2);
            };
            EXPECT_EQ(plan(false, false), QLatin1String(book.off));
            EXPECT_EQ(plan(true, false), QLatin1String(book.cover));
            EXPECT_EQ(plan(false, true), QLatin1String(book.wide));
            EXPECT_EQ(plan(true, true), QLatin1String(book.both));
        }
        // One page at a time in T, whatever the options.
        QStringList single;
        for (int page = 0; page < count; ++page)
            single << QString::number(page);
        for (const SpreadOptions options : { SpreadOptions {}, SpreadOptions { true, true } })
            EXPECT_EQ(turnedThrough(SpreadPlan(count, kModeT, options, wide, -1), 1), single.join(u' '));
    }
}

TEST(SpreadPlan, TurningBackMeetsTheSameSpreadsAndEveryPageSelectsItsSpread)
{
    for (const Book& book : kBooks) {
        SCOPED_TRACE(book.shapes);
        const std::vector<bool> wide = wideOf(book.shapes);
        const SpreadPlan plan(int(wide.size()), kModeR, { true, true }, wide, -1);
        const std::vector<Spread> spreads = plan.spreads();
        for (size_t i = 0; i < spreads.size(); ++i) {
            const Spread& before = spreads[(i + spreads.size() - 1) % spreads.size()];
            EXPECT_EQ(plan.previous(spreads[i].first, 2), before.first);
            for (int page = spreads[i].first; page < spreads[i].first + spreads[i].pages; ++page) {
                EXPECT_EQ(plan.startOf(page), spreads[i].first);
                EXPECT_EQ(plan.spreadAt(page), spreads[i]);
            }
        }
    }
}

TEST(SpreadPlan, PlainPairingTurnsByStepsFromAnyPage)
{
    const SpreadPlan plain(5, kModeR, {}, wideOf("nnWnn"), 3);
    EXPECT_FALSE(plain.isPlanned());
    EXPECT_EQ(plain.spreadAt(3), (Spread { 3, 2 }));
    EXPECT_EQ(plain.spreadAt(4).second(5), 0); // the last page with the first
    EXPECT_EQ(plain.next(3, 2), 0); // past the end: the first page
    EXPECT_EQ(plain.previous(0, 2), 4); // before the first: the last page
    EXPECT_EQ(plain.previous(3, 2), 1);
    EXPECT_EQ(plain.next(3, 1), 4);
    EXPECT_EQ(plain.spreadAt(5), Spread {});
    EXPECT_EQ(SpreadPlan(0, kModeR, { true, true }, {}, -1).spreadAt(0), Spread {});
}

TEST(SpreadPlan, AnAnchorBeginsASpreadAndShiftsThePairingAfterIt)
{
    const std::vector<bool> narrow = wideOf("nnnnnnnn");
    EXPECT_EQ(turnedThrough(SpreadPlan(8, kModeR, { false, true }, narrow, 3), 2), "0|1 2 3|4 5|6 7");
    EXPECT_EQ(turnedThrough(SpreadPlan(8, kModeR, { true, false }, narrow, 4), 2), "0 1|2 3 4|5 6|7");
    EXPECT_EQ(turnedThrough(SpreadPlan(8, kModeL, { true, false }, narrow, 1), 2), "0 1|2 3|4 5|6 7");
    EXPECT_EQ(
        turnedThrough(SpreadPlan(8, kModeR, { false, true }, wideOf("nnnWnnnn"), 5), 2), "0|1 2 3 4 5|6 7");
}
