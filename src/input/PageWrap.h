// SPDX-License-Identifier: MIT
#pragma once

#include "base/Types.h"

namespace duofolio {

// The list index a turn of pg images in direction sw (+1 forward, -1 back, 0 stay) selects
// from `selected` in a list of `count` entries. Going back before the first entry lands on
// the last one; going forward past the last entry lands on the first. The spread's alignment
// is not kept. On an empty list the result is 0 forward and -1 back (both select nothing).
int wrapPageIndex(int selected, int pg, int sw, int count);

// Where a turn of pg images in direction sw from `selected` would leave a list of `count`
// entries: +1 past its last entry, -1 before its first, 0 when it stays inside (or the list is
// empty, or nothing is selected).
int turnLeavesBook(int selected, int pg, int sw, int count);

// The first page of a book's last spread, for a reader who turned `pageStep` pages at a time
// from the first: the last page in mode T, the last even index in the spread modes. -1 for an
// empty book.
int lastSpreadStart(int count, int pageStep);

// Images per turn in a page mode: 2 in the spread modes R and L, 1 in the single-page mode T.
int pageStepForMode(PageMode pageMode);

// -1, 0 or +1: the sign of a wheel delta. Every wheel event is one step, whatever its size.
int wheelSign(int delta);

} // namespace duofolio
