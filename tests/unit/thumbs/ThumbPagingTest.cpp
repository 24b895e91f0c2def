// SPDX-License-Identifier: MIT
#include "thumbs/ThumbPaging.h"

#include <climits>
#include <gtest/gtest.h>

using duofolio::ThumbPaging;

TEST(ThumbPaging, PagesWithinTheList)
{
    const struct {
        int start, step, count, back, forward;
    } rows[] = {
        { 0, 10, 25, 0, 10 }, // back at 0 stays at 0
        { 10, 10, 25, 0, 20 },
        { 0, 30, 25, 0, 24 }, // forward stops at the last entry, not at a block of ten
        { 24, 10, 25, 14, 24 }, // back counts from there
        { 20, 20, 25, 0, 24 },
        { 0, 10, 1, 0, 0 },
        { INT_MAX - 5, 30, INT_MAX, INT_MAX - 35, INT_MAX - 1 }, // no overflow
        { 5, INT_MAX, 25, 0, 24 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.start << " by " << r.step << " of " << r.count);
        EXPECT_EQ(ThumbPaging::back(r.start, r.step), r.back);
        EXPECT_EQ(ThumbPaging::forward(r.start, r.step, r.count), r.forward);
    }
    // Forward 10 twice from 0 in a list of 25.
    EXPECT_EQ(ThumbPaging::forward(ThumbPaging::forward(0, 10, 25), 10, 25), 20);
}

TEST(ThumbPaging, SlotsMapToEntriesInsideTheList)
{
    EXPECT_EQ(ThumbPaging::entryOfSlot(20, 3, 25), 23);
    EXPECT_EQ(ThumbPaging::entryOfSlot(20, 4, 25), 24);
    EXPECT_EQ(ThumbPaging::entryOfSlot(20, 7, 25), -1);
    EXPECT_EQ(ThumbPaging::entryOfSlot(0, 5, 3), -1);
    EXPECT_EQ(ThumbPaging::entryOfSlot(0, 0, 0), -1);
    EXPECT_EQ(ThumbPaging::entryOfSlot(INT_MAX, 9, INT_MAX), -1);
    EXPECT_EQ(ThumbPaging::hint(20, 4).toStdString(), "25");
    EXPECT_EQ(ThumbPaging::hint(0, 0).toStdString(), "1");
}

TEST(ThumbPaging, SlotComesFromTheSixthCharacterOfTheName)
{
    const struct {
        const char* name;
        int slot;
    } rows[] = { { "LInam0", 0 }, { "LInam9", 9 }, { "LInam", -1 }, { "LInamX", -1 }, { "", -1 },
        { "ListBox1", -1 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ThumbPaging::slotFromName(QString::fromLatin1(r.name)), r.slot);
    }
}
