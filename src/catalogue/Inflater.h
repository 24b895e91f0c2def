// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/HuffmanTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace duofolio {

// A table-driven inflater for raw Deflate and Deflate64 streams. Deflate64 differs from Deflate
// in three places: a 64 KiB window, length code 285 (base 3 with 16 extra bits, up to 65,538
// bytes) and distance codes 30 and 31 (up to 65,536 bytes back).
//
// Compressed bytes are pulled from a source; decoded bytes are handed out in chunks by next().
// Damaged or truncated data throws Error with the reason.
class Inflater {
public:
    enum class Format { Deflate, Deflate64 };
    // Fills the buffer with up to `capacity` compressed bytes; returns 0 at the end of input.
    using Source = std::function<size_t(uint8_t* buffer, size_t capacity)>;

    Inflater(Format format, Source source);

    // The next decoded bytes; empty once the final block has ended. The span is valid until
    // the next call.
    std::span<const uint8_t> next();
    bool finished() const { return mState == State::Done; }

private:
    enum class State { Header, Stored, Codes, Done };

    void refill();
    void refillSlow();
    uint64_t bits(unsigned n) const { return mBits & ((uint64_t(1) << n) - 1); }
    void drop(unsigned n)
    {
        mBits >>= n;
        mBitCount -= n;
    }
    uint64_t take(unsigned n);
    void checkNotPastEnd() const;

    void readHeader();
    void readDynamicTables();
    void copyStored(size_t limit);
    void decodeCodes(size_t limit);
    HuffmanTable::Entry decodeSymbol(const HuffmanTable& table);

    const Format mFormat;
    Source mSource;

    std::vector<uint8_t> mIn;
    size_t mInPos = 0, mInEnd = 0;
    bool mInputEnded = false;
    uint64_t mBits = 0;
    unsigned mBitCount = 0;
    unsigned mPhantomBits = 0; // zero bits appended past the end of input, not yet consumed

    std::vector<uint8_t> mWindow;
    size_t mOut = 0, mHanded = 0;
    uint64_t mDropped = 0; // bytes slid out of the window so far
    size_t mStoredLeft = 0;
    bool mFinalBlock = false;
    State mState = State::Header;
    HuffmanTable mLit, mDist, mFixedLit, mFixedDist;
    bool mFixedReady = false;
    const HuffmanTable* mLitTable = nullptr;
    const HuffmanTable* mDistTable = nullptr;
};

} // namespace duofolio
