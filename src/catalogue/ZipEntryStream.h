// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace duofolio {

class Inflater;
class ZipReader;
struct ZipEntry;

// The uncompressed bytes of one entry, decoded as they are read. The CRC-32 and the size are
// checked on the way: more bytes than the directory states, fewer at the end, or a different
// CRC throw Error naming the entry, so no caller ever receives silently wrong data as a whole.
// Encrypted entries and unknown methods throw when the stream is made, and so does an entry
// whose stated size passes the reader's cap (ZipReader::limits); an entry that past the ratio
// floor comes out at a ratio no picture has throws once it does. Nothing past the stated size
// (at most the cap) is ever given out.
class ZipEntryStream {
public:
    ZipEntryStream(const ZipReader& reader, int index);
    ~ZipEntryStream();
    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;

    // Where entry `index`'s data begins, once the entry is found readable: not encrypted, a
    // method we decode, its stated size within the cap, its local header in place and its data
    // within its span. Throws the
    // Error the stream's construction throws for the same entry.
    static uint64_t dataOffset(const ZipReader& reader, int index);

    // The next decoded bytes; empty at the end, after the checks have passed. Valid until the
    // next call.
    std::span<const uint8_t> next();
    uint64_t size() const;

private:
    std::span<const uint8_t> produce();
    size_t readCompressed(uint8_t* buffer, size_t capacity);
    uint64_t compressedTaken() const;
    void checkRatio() const;
    [[noreturn]] void fail(const QString& reason) const;

    const ZipReader& mReader;
    const ZipEntry& mEntry;
    uint64_t mDataOffset = 0;
    uint64_t mCompressedRead = 0;
    uint64_t mProduced = 0;
    uint32_t mCrc = 0;
    bool mDecoderDone = false;
    bool mChecked = false;
    std::vector<uint8_t> mOut;
    std::vector<uint8_t> mIn;
    struct Zlib;
    std::unique_ptr<Zlib> mZlib;
    std::unique_ptr<Inflater> mInflater;
};

} // namespace duofolio
