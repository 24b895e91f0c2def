// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

struct libdeflate_decompressor;

namespace duofolio {

class ZipReader;

// Checks archive entries in memory as every read checks them (the size and the CRC-32 the
// directory states), without keeping or writing their bytes. Stored and Deflate entries up to
// kWholeLimit are read and inflated whole (libdeflate) into buffers kept for the next entry;
// larger ones and Deflate64 ones go through the reader's stream a piece at a time. A damaged
// entry throws the Error a read of it throws (its verdict and its message are the stream's).
// Not shared between threads: one object per worker.
class EntryCheck {
public:
    static constexpr uint64_t kWholeLimit = uint64_t(16) << 20;

    EntryCheck();
    ~EntryCheck();
    EntryCheck(const EntryCheck&) = delete;
    EntryCheck& operator=(const EntryCheck&) = delete;

    // Checks entry `index`; throws when it is damaged. Returns false, with the check not done,
    // once `cancelled` is true (looked at between pieces).
    bool check(const ZipReader& reader, int index, const std::atomic<bool>* cancelled = nullptr);
    // The bytes of the entry last found sound, for a look at its headers: the whole entry when
    // it was read whole, else its first piece. Valid until the next check.
    QByteArrayView checkedBytes() const { return mChecked; }

private:
    struct Buffer {
        std::unique_ptr<uint8_t[]> data;
        size_t capacity = 0;
        uint8_t* reserve(size_t size);
    };
    // True when the entry was read whole and found sound; false when the stream must decide.
    bool checkWhole(const ZipReader& reader, int index);
    bool checkStream(const ZipReader& reader, int index, const std::atomic<bool>* cancelled);

    libdeflate_decompressor* mDecompressor = nullptr;
    Buffer mIn, mOut;
    QByteArray mFirstPiece; // a streamed entry's first piece
    QByteArrayView mChecked;
};

} // namespace duofolio
