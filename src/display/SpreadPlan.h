// SPDX-License-Identifier: MIT
#pragma once

#include "base/Types.h"

#include <vector>

namespace duofolio {

// How a book's pages are paired beyond the plain pairing: a book's own choice, remembered with
// the book where books are remembered; new books take the defaults of the settings file
// ([spread] coverAlone, widePageAlone).
struct SpreadOptions {
    bool coverAlone = false; // "表紙を単独で表示": the first page stands alone
    bool widePageAlone = false; // "横長のページを単独で表示": a page wider than tall stands alone
    bool operator==(const SpreadOptions&) const = default;
};

// One spread: its first page (list index) and the pages it shows, 1 or 2; the second page is
// the next one, or past the last page the first (the plain pairing's wrap).
struct Spread {
    int first = -1;
    int pages = 0;
    int second(int count) const { return pages < 2 ? first : (first >= count - 1 ? 0 : first + 1); }
    bool operator==(const Spread&) const = default;
};

// Which pages stand together. Two ways:
// - Plain pairing (mode T, or R and L with both options off): every page can begin a spread;
//   the spread at page i shows i and i + 1 (the last page with the first) in R and L, i alone
//   in T, and a turn moves by whole steps from wherever the user is, wrapping at the ends.
// - A plan (R or L with an option on): the book is cut into spreads from its first page: the
//   cover alone when asked, a page known to be wider than tall alone when asked, every other
//   page paired with the next, a last page without a partner alone. A page whose size is not
//   known yet is paired as usual. One page, the anchor, always begins a spread: the page before
//   it stands alone when pairing would cross it (so a one-page step shifts the pairing from
//   there on, and a page on screen keeps its place when the plan changes under it).
// A turn moves from spread to spread, past the last spread to the first and back.
class SpreadPlan {
public:
    SpreadPlan() = default;
    // `wide[i]`: page i is known to be wider than tall (missing entries are not).
    SpreadPlan(int count, PageMode mode, SpreadOptions options, const std::vector<bool>& wide, int anchor);

    int count() const { return mCount; }
    // True for a plan; false for the plain pairing.
    bool isPlanned() const { return !mStarts.empty(); }
    // The spread shown when `page` is selected: the one that holds it in a plan, the one that
    // begins at it in the plain pairing. Empty (first -1) out of range.
    Spread spreadAt(int page) const;
    // The first page of the spread that holds `page` (the page itself in the plain pairing).
    int startOf(int page) const;
    // The spread after and before the one at `page`, by its first page, wrapping around; a
    // step is the mode's step (2 or 1) in the plain pairing.
    int next(int page, int step) const;
    int previous(int page, int step) const;
    // Every spread in order, for a plan (empty for the plain pairing).
    std::vector<Spread> spreads() const;
    bool operator==(const SpreadPlan&) const = default;

private:
    int mCount = 0;
    PageMode mMode = kModeR;
    std::vector<int> mStarts; // for each page, the first page of its spread (a plan only)
};

} // namespace duofolio
