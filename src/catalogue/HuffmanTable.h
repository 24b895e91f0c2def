// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace duofolio {

// A two-level decoding table for one canonical Huffman code of a Deflate stream. Codes come
// least significant bit first, so the table is indexed by the next `root` bits of the bit
// buffer; codes longer than that continue in a sub-table.
class HuffmanTable {
public:
    enum Op : uint8_t {
        kLiteral = 0, // value is the byte
        kEnd = 1, // end of block
        kBase = 16, // kBase + n: value is a base, n extra bits follow (n <= 16)
        kInvalid = 64, // a code the stream may not use
        kLink = 128, // kLink + n: value is the sub-table's start, indexed by n more bits
    };
    struct Entry {
        uint16_t value;
        uint8_t bits; // bits this entry consumes
        uint8_t op;
    };
    // What a symbol means: its op and value once decoded.
    struct Meaning {
        uint8_t op;
        uint16_t value;
    };

    // Builds the table from the code lengths (0 = unused). Returns false for an over-subscribed
    // code, or an incomplete one unless `allowIncomplete` (Deflate allows a lone one-bit code,
    // and no code at all for distances).
    bool build(std::span<const uint8_t> lengths, std::span<const Meaning> meanings, unsigned root,
        bool allowIncomplete);

    unsigned root() const { return mRoot; }
    const Entry* data() const { return mTable.data(); }

private:
    std::vector<Entry> mTable;
    unsigned mRoot = 0;
};

} // namespace duofolio
