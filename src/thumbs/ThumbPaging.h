// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace duofolio {

// The strip's arithmetic: ten slots show the list entries start … start + 9, paged back or
// forward by a count. Blocks are not aligned to tens: forward paging stops at the last entry
// and later back paging counts from there.
class ThumbPaging {
public:
    static constexpr int kSlots = 10;

    // Back by step: start − step, not below 0.
    static int back(int start, int step);
    // Forward by step: start + step, not past the last entry (count − 1). The list is not empty.
    static int forward(int start, int step, int count);
    // The list index slot shows from start, or −1 when it lies outside the list.
    static int entryOfSlot(int start, int slot, int count);
    // The slot a thumbnail control's name carries in its sixth character ("LInam3" → 3), or −1.
    static int slotFromName(const QString& name);
    // The hint of a loaded slot: the entry's list number counted from 1.
    static QString hint(int start, int slot);
};

} // namespace duofolio
