// SPDX-License-Identifier: MIT
#include "catalogue/Inflater.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cstring>

namespace duofolio {

namespace {

constexpr size_t kHistory = 65536; // the Deflate64 window; Deflate needs half of it
constexpr size_t kChunk = 256 * 1024; // bytes decoded per call of next()
constexpr size_t kMaxMatch = 65538;
constexpr size_t kSlack = 16; // match copies write up to 7 bytes past their end
constexpr size_t kInputBuffer = 64 * 1024;
constexpr unsigned kLitRoot = 10, kDistRoot = 8, kCodeLengthRoot = 7;

using Meaning = HuffmanTable::Meaning;

constexpr uint16_t kLengthBase[29] = { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51,
    59, 67, 83, 99, 115, 131, 163, 195, 227, 258 };
constexpr uint8_t kLengthExtra[29]
    = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0 };
constexpr uint16_t kDistBase[32] = { 1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513,
    769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153 };
constexpr uint8_t kDistExtra[32] = { 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10,
    11, 11, 12, 12, 13, 13, 14, 14 };
constexpr uint8_t kCodeLengthOrder[19] = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };

struct Meanings {
    std::array<Meaning, 288> lit;
    std::array<Meaning, 32> dist;
};

Meanings makeMeanings(bool deflate64)
{
    Meanings m {};
    for (unsigned s = 0; s < 256; ++s)
        m.lit[s] = { HuffmanTable::kLiteral, uint16_t(s) };
    m.lit[256] = { HuffmanTable::kEnd, 0 };
    for (unsigned s = 0; s < 29; ++s)
        m.lit[257 + s] = { uint8_t(HuffmanTable::kBase + kLengthExtra[s]), kLengthBase[s] };
    if (deflate64)
        m.lit[285] = { uint8_t(HuffmanTable::kBase + 16), 3 };
    m.lit[286] = m.lit[287] = { HuffmanTable::kInvalid, 0 };
    const unsigned distCodes = deflate64 ? 32 : 30;
    for (unsigned s = 0; s < 32; ++s)
        m.dist[s] = s < distCodes ? Meaning { uint8_t(HuffmanTable::kBase + kDistExtra[s]), kDistBase[s] }
                                  : Meaning { HuffmanTable::kInvalid, 0 };
    return m;
}

const Meanings& meanings(Inflater::Format format)
{
    static const Meanings deflate = makeMeanings(false);
    static const Meanings deflate64 = makeMeanings(true);
    return format == Inflater::Format::Deflate64 ? deflate64 : deflate;
}

[[noreturn]] void damaged(const char* why)
{
    throw Error(
        QCoreApplication::translate("ZipReader", "圧縮データが壊れています (%1)").arg(QLatin1String(why)));
}

} // namespace

Inflater::Inflater(Format format, Source source)
    : mFormat(format)
    , mSource(std::move(source))
    , mIn(kInputBuffer + 8)
    , mWindow(kHistory + kChunk + kMaxMatch + kSlack)
{
}

void Inflater::checkNotPastEnd() const
{
    if (mPhantomBits > mBitCount)
        damaged("data ends early");
}

void Inflater::refill()
{
    if (mInEnd - mInPos >= 8) {
        const unsigned n = (63 - mBitCount) >> 3;
        if (n == 0)
            return;
        uint64_t v;
        std::memcpy(&v, mIn.data() + mInPos, 8);
        mBits |= (v & ((uint64_t(1) << (8 * n)) - 1)) << mBitCount;
        mInPos += n;
        mBitCount += 8 * n;
    } else {
        refillSlow();
    }
}

void Inflater::refillSlow()
{
    checkNotPastEnd();
    while (mBitCount <= 56) {
        if (mInPos == mInEnd && !mInputEnded) {
            mInPos = mInEnd = 0;
            const size_t got = mSource(mIn.data(), kInputBuffer);
            if (got == 0)
                mInputEnded = true;
            mInEnd = got;
            if (mInEnd >= 8) {
                refill();
                return;
            }
        }
        if (mInPos < mInEnd) {
            mBits |= uint64_t(mIn[mInPos++]) << mBitCount;
        } else {
            // Past the end: decode on zero bits, and fail once the decoder really uses them.
            if (mPhantomBits >= 64)
                damaged("data ends early");
            mPhantomBits += 8;
        }
        mBitCount += 8;
    }
}

uint64_t Inflater::take(unsigned n)
{
    if (mBitCount < n)
        refill();
    const uint64_t v = bits(n);
    drop(n);
    return v;
}

HuffmanTable::Entry Inflater::decodeSymbol(const HuffmanTable& table)
{
    const HuffmanTable::Entry* t = table.data();
    HuffmanTable::Entry e = t[bits(table.root())];
    if (e.op & HuffmanTable::kLink) {
        drop(table.root());
        e = t[e.value + bits(e.op & 0x3f)];
    }
    drop(e.bits);
    return e;
}

std::span<const uint8_t> Inflater::next()
{
    if (mState == State::Done)
        return {};
    const size_t limit = kHistory + kChunk;
    if (mOut >= limit) {
        std::memmove(mWindow.data(), mWindow.data() + mOut - kHistory, kHistory);
        mDropped += mOut - kHistory;
        mOut = mHanded = kHistory;
    }
    while (mOut < limit && mState != State::Done) {
        switch (mState) {
        case State::Header:
            readHeader();
            break;
        case State::Stored:
            copyStored(limit);
            break;
        case State::Codes:
            decodeCodes(limit);
            break;
        case State::Done:
            break;
        }
    }
    const std::span<const uint8_t> out(mWindow.data() + mHanded, mOut - mHanded);
    mHanded = mOut;
    return out;
}

void Inflater::readHeader()
{
    refill();
    mFinalBlock = take(1) != 0;
    const unsigned type = unsigned(take(2));
    if (type == 0) {
        drop(mBitCount & 7);
        refill();
        const unsigned len = unsigned(take(16));
        const unsigned nlen = unsigned(take(16));
        checkNotPastEnd();
        if (len != (~nlen & 0xffff))
            damaged("invalid stored block lengths");
        mStoredLeft = len;
        mState = mStoredLeft ? State::Stored : (mFinalBlock ? State::Done : State::Header);
    } else if (type == 1) {
        if (!mFixedReady) {
            std::array<uint8_t, 288> lit;
            std::fill(lit.begin(), lit.begin() + 144, 8);
            std::fill(lit.begin() + 144, lit.begin() + 256, 9);
            std::fill(lit.begin() + 256, lit.begin() + 280, 7);
            std::fill(lit.begin() + 280, lit.end(), 8);
            std::array<uint8_t, 32> dist;
            dist.fill(5);
            mFixedLit.build(lit, meanings(mFormat).lit, kLitRoot, false);
            mFixedDist.build(dist, meanings(mFormat).dist, kDistRoot, false);
            mFixedReady = true;
        }
        mLitTable = &mFixedLit;
        mDistTable = &mFixedDist;
        mState = State::Codes;
    } else if (type == 2) {
        readDynamicTables();
        mLitTable = &mLit;
        mDistTable = &mDist;
        mState = State::Codes;
    } else {
        damaged("invalid block type");
    }
}

void Inflater::readDynamicTables()
{
    refill();
    const unsigned nlit = unsigned(take(5)) + 257;
    const unsigned ndist = unsigned(take(5)) + 1;
    const unsigned ncode = unsigned(take(4)) + 4;
    if (mFormat == Format::Deflate && (nlit > 286 || ndist > 30))
        damaged("too many length or distance symbols");

    std::array<uint8_t, 19> codeLengths {};
    for (unsigned i = 0; i < ncode; ++i)
        codeLengths[kCodeLengthOrder[i]] = uint8_t(take(3));
    std::array<Meaning, 19> clMeaning;
    for (unsigned s = 0; s < 19; ++s)
        clMeaning[s] = { HuffmanTable::kLiteral, uint16_t(s) };
    HuffmanTable cl;
    if (!cl.build(codeLengths, clMeaning, kCodeLengthRoot, false))
        damaged("invalid code lengths set");

    std::array<uint8_t, 288 + 32> lengths {};
    const unsigned total = nlit + ndist;
    unsigned n = 0;
    while (n < total) {
        refill();
        const HuffmanTable::Entry e = decodeSymbol(cl);
        if (e.op != HuffmanTable::kLiteral)
            damaged("invalid code lengths set");
        const unsigned sym = e.value;
        if (sym < 16) {
            lengths[n++] = uint8_t(sym);
            continue;
        }
        unsigned repeat = 0;
        uint8_t value = 0;
        if (sym == 16) {
            if (n == 0)
                damaged("invalid bit length repeat");
            value = lengths[n - 1];
            repeat = 3 + unsigned(take(2));
        } else if (sym == 17) {
            repeat = 3 + unsigned(take(3));
        } else {
            repeat = 11 + unsigned(take(7));
        }
        if (n + repeat > total)
            damaged("invalid bit length repeat");
        std::fill_n(lengths.begin() + n, repeat, value);
        n += repeat;
    }
    checkNotPastEnd();
    if (lengths[256] == 0)
        damaged("invalid code -- missing end-of-block");
    const Meanings& m = meanings(mFormat);
    if (!mLit.build(std::span(lengths.data(), nlit), m.lit, kLitRoot, true))
        damaged("invalid literal/lengths set");
    if (!mDist.build(std::span(lengths.data() + nlit, ndist), m.dist, kDistRoot, true))
        damaged("invalid distances set");
}

void Inflater::copyStored(size_t limit)
{
    uint8_t* w = mWindow.data();
    while (mStoredLeft && mOut < limit) {
        if (mBitCount >= 8) {
            if (mBitCount - 8 < mPhantomBits)
                damaged("data ends early");
            w[mOut++] = uint8_t(bits(8));
            drop(8);
            --mStoredLeft;
            continue;
        }
        if (mInPos == mInEnd) {
            mInPos = mInEnd = 0;
            mInEnd = mInputEnded ? 0 : mSource(mIn.data(), kInputBuffer);
            if (mInEnd == 0) {
                mInputEnded = true;
                damaged("data ends early");
            }
        }
        const size_t n = std::min({ mStoredLeft, mInEnd - mInPos, limit - mOut });
        std::memcpy(w + mOut, mIn.data() + mInPos, n);
        mInPos += n;
        mOut += n;
        mStoredLeft -= n;
    }
    if (mStoredLeft == 0)
        mState = mFinalBlock ? State::Done : State::Header;
}

void Inflater::decodeCodes(size_t limit)
{
    uint8_t* w = mWindow.data();
    const HuffmanTable& lit = *mLitTable;
    const HuffmanTable& dist = *mDistTable;
    while (mOut < limit) {
        refill();
        HuffmanTable::Entry e = decodeSymbol(lit);
        if (e.op == HuffmanTable::kLiteral) {
            w[mOut++] = uint8_t(e.value);
            // A second literal usually fits in the bits already loaded.
            if (mBitCount >= 15 && mOut < limit) {
                e = decodeSymbol(lit);
                if (e.op == HuffmanTable::kLiteral) {
                    w[mOut++] = uint8_t(e.value);
                    continue;
                }
                if (mBitCount < 16)
                    refill();
            } else {
                continue;
            }
        }
        if (e.op == HuffmanTable::kEnd) {
            checkNotPastEnd();
            mState = mFinalBlock ? State::Done : State::Header;
            return;
        }
        if (e.op >= HuffmanTable::kInvalid)
            damaged("invalid literal/length code");
        const unsigned extra = e.op - HuffmanTable::kBase;
        const size_t length = e.value + size_t(bits(extra));
        drop(extra);

        refill();
        const HuffmanTable::Entry d = decodeSymbol(dist);
        if (d.op < HuffmanTable::kBase || d.op >= HuffmanTable::kInvalid)
            damaged("invalid distance code");
        const unsigned dextra = d.op - HuffmanTable::kBase;
        const size_t distance = d.value + size_t(bits(dextra));
        drop(dextra);
        if (distance > mDropped + mOut)
            damaged("invalid distance too far back");

        uint8_t* dst = w + mOut;
        const uint8_t* src = dst - distance;
        if (distance >= 8) {
            uint8_t* const end = dst + length;
            do {
                std::memcpy(dst, src, 8);
                dst += 8;
                src += 8;
            } while (dst < end);
        } else if (distance == 1) {
            std::memset(dst, *src, length);
        } else {
            for (size_t i = 0; i < length; ++i)
                dst[i] = src[i];
        }
        mOut += length;
    }
}

} // namespace duofolio
