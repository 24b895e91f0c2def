// SPDX-License-Identifier: MIT
#include "catalogue/HuffmanTable.h"

#include <array>

namespace duofolio {

namespace {
constexpr unsigned kMaxBits = 15;

unsigned reverse(unsigned code, unsigned length)
{
    unsigned r = 0;
    for (unsigned i = 0; i < length; ++i) {
        r = (r << 1) | (code & 1);
        code >>= 1;
    }
    return r;
}
} // namespace

bool HuffmanTable::build(
    std::span<const uint8_t> lengths, std::span<const Meaning> meanings, unsigned root, bool allowIncomplete)
{
    std::array<unsigned, kMaxBits + 1> count {};
    for (uint8_t len : lengths)
        ++count[len];
    count[0] = 0;
    unsigned maxLen = 0;
    for (unsigned len = 1; len <= kMaxBits; ++len)
        if (count[len])
            maxLen = len;

    int left = 1;
    for (unsigned len = 1; len <= kMaxBits; ++len) {
        left = (left << 1) - int(count[len]);
        if (left < 0)
            return false; // over-subscribed
    }
    if (left > 0 && !(allowIncomplete && maxLen <= 1))
        return false;

    mRoot = root;
    const Entry invalid { 0, 1, kInvalid };
    mTable.assign(size_t(1) << root, invalid);

    // Canonical codes: first code of each length, then symbols in (length, symbol) order.
    std::array<unsigned, kMaxBits + 2> next {};
    unsigned code = 0;
    for (unsigned len = 1; len <= kMaxBits; ++len) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }
    std::array<unsigned, kMaxBits + 2> offset {};
    for (unsigned len = 1; len <= kMaxBits; ++len)
        offset[len + 1] = offset[len] + count[len];
    std::vector<uint16_t> sorted(offset[kMaxBits + 1]);
    for (size_t sym = 0; sym < lengths.size(); ++sym)
        if (lengths[sym])
            sorted[offset[lengths[sym]]++] = uint16_t(sym);

    std::array<unsigned, kMaxBits + 1> remaining = count;
    const unsigned rootMask = (1u << root) - 1;
    unsigned currentLow = ~0u, subStart = 0, subBits = 0;
    for (uint16_t sym : sorted) {
        const unsigned len = lengths[sym];
        const unsigned rev = reverse(next[len]++, len);
        const Meaning m = meanings[sym];
        if (len <= root) {
            for (unsigned i = rev; i <= rootMask; i += 1u << len)
                mTable[i] = Entry { m.value, uint8_t(len), m.op };
        } else {
            const unsigned low = rev & rootMask;
            if (low != currentLow) {
                // Size the sub-table to hold every remaining code that shares this prefix.
                currentLow = low;
                subBits = len - root;
                int room = 1 << subBits;
                while (subBits + root < maxLen) {
                    room -= int(remaining[subBits + root]);
                    if (room <= 0)
                        break;
                    ++subBits;
                    room <<= 1;
                }
                subStart = unsigned(mTable.size());
                mTable.resize(mTable.size() + (size_t(1) << subBits), invalid);
                mTable[low] = Entry { uint16_t(subStart), uint8_t(root), uint8_t(kLink + subBits) };
            }
            const unsigned subLen = len - root;
            for (unsigned i = rev >> root; i < (1u << subBits); i += 1u << subLen)
                mTable[subStart + i] = Entry { m.value, uint8_t(subLen), m.op };
        }
        --remaining[len];
    }
    return true;
}

} // namespace duofolio
