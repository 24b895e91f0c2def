// SPDX-License-Identifier: MIT
#include "catalogue/NaturalOrder.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using duofolio::NaturalOrder;

namespace {

struct Pair {
    const char* before;
    const char* after;
    const char* why;
};

class NaturalOrderPairs : public testing::TestWithParam<Pair> { };

} // namespace

// Each row: the first name comes strictly before the second, and never the other way round.
TEST_P(NaturalOrderPairs, FirstComesBeforeSecond)
{
    SCOPED_TRACE(GetParam().why);
    const QString a = QString::fromUtf8(GetParam().before);
    const QString b = QString::fromUtf8(GetParam().after);
    EXPECT_TRUE(NaturalOrder::less(a, b));
    EXPECT_FALSE(NaturalOrder::less(b, a));
    EXPECT_FALSE(NaturalOrder::less(a, a));
}

INSTANTIATE_TEST_SUITE_P(Table, NaturalOrderPairs,
    testing::Values(Pair { "p2.jpg", "p10.jpg", "digits by value" },
        Pair { "1.jpg", "2.jpg", "single digits" }, Pair { "9.jpg", "10.jpg", "a longer number is larger" },
        Pair { "2.jpg", "12.jpg", "not by the first digit" },
        Pair { "Vol 9", "Vol 10", "spaces before numbers" },
        Pair { "vol 10", "Vol 11", "case does not outweigh a number" },
        Pair { "a.jpg", "B.jpg", "letters without regard to case" },
        Pair { "B.jpg", "c.jpg", "letters without regard to case" },
        Pair { "A.jpg", "a.jpg", "a tie in case goes to the plain name" },
        Pair { "p01.jpg", "p1.jpg", "a tie in value goes to the plain name" },
        Pair { "p1.jpg", "p01a.jpg", "the text after an equal number decides first" },
        Pair { "page.jpg", "page1.jpg", "a shorter name that is a prefix comes first" },
        Pair { "x1y2", "x1y10", "every run compares by value" },
        Pair { "ch2/p9", "ch10/p1", "runs in folder names too" },
        Pair { "99999999999999999999", "100000000000000000000", "numbers beyond 64 bits" },
        Pair { "00010", "11", "leading zeros do not count" },
        Pair { "a1.png", "a_b.png", "other characters against digits by their code" },
        Pair { "第２巻", "第１０巻", "full-width digits by value" },
        Pair { "aZ.png", "a_b.png", "letters upper-cased before other characters compare" }),
    [](const testing::TestParamInfo<Pair>& info) { return "row" + std::to_string(info.index); });

TEST(NaturalOrder, SortsABookIntoPageOrderWhateverItsStartingOrder)
{
    const QStringList expected
        = { "1.jpg", "2.jpg", "3.jpg", "9.jpg", "10.jpg", "11.jpg", "12.jpg", "100.jpg", "Cover.jpg",
              "cover.jpg", "p001.jpg", "p01.jpg", "p1.jpg", "p2.jpg", "P10.jpg", "Vol 9.png", "vol 10.png" };
    QStringList shuffled = expected;
    QRandomGenerator rng(15);
    for (int round = 0; round < 20; ++round) {
        for (qsizetype i = shuffled.size() - 1; i > 0; --i)
            shuffled.swapItemsAt(i, rng.bounded(int(i + 1)));
        QStringList sorted = shuffled;
        NaturalOrder::sort(sorted);
        ASSERT_EQ(sorted, expected) << "starting from " << shuffled.join(' ').toStdString();
    }
}

TEST(NaturalOrder, KeysCompareEqualOnlyForEqualValues)
{
    EXPECT_EQ(NaturalOrder::compareKeys("P01", "P1"), 0);
    EXPECT_EQ(NaturalOrder::compareKeys("", ""), 0);
    EXPECT_LT(NaturalOrder::compareKeys("", "0"), 0);
    EXPECT_GT(NaturalOrder::compareKeys("P0", "P"), 0);
    EXPECT_EQ(NaturalOrder::foldCase(QStringLiteral("aZ_ä1")), QStringLiteral("AZ_Ä1"));
}
