// SPDX-License-Identifier: MIT
#include "catalogue/EntryCheck.h"

#include "base/Error.h"
#include "catalogue/ZipEntryStream.h"
#include "catalogue/ZipReader.h"

#include <algorithm>
#include <libdeflate.h>

namespace duofolio {

uint8_t* EntryCheck::Buffer::reserve(size_t size)
{
    if (size > capacity || !data) {
        // Not zeroed: every byte is written before it is read.
        data.reset(new uint8_t[std::max<size_t>(size, 1)]);
        capacity = size;
    }
    return data.get();
}

EntryCheck::EntryCheck()
    : mDecompressor(libdeflate_alloc_decompressor())
{
}

EntryCheck::~EntryCheck()
{
    if (mDecompressor)
        libdeflate_free_decompressor(mDecompressor);
}

bool EntryCheck::check(const ZipReader& reader, int index, const std::atomic<bool>* cancelled)
{
    mChecked = {};
    if (checkWhole(reader, index))
        return true;
    return checkStream(reader, index, cancelled);
}

bool EntryCheck::checkWhole(const ZipReader& reader, int index)
{
    const ZipEntry& entry = reader.entry(index);
    const bool stored = entry.method == ZipEntry::kStored && entry.compressedSize == entry.size;
    const bool deflate
        = entry.method == ZipEntry::kDeflate && mDecompressor && entry.compressedSize <= 2 * kWholeLimit;
    // Past the ratio floor the stream watches the ratio as it inflates.
    const bool ratioWatched = entry.size > uint64_t(std::max<qint64>(reader.limits().ratioFloorBytes, 0));
    if (entry.size > kWholeLimit || ratioWatched || !(stored || deflate))
        return false;
    // Throws, as the stream would, for an entry that cannot be read at all.
    const uint64_t offset = ZipEntryStream::dataOffset(reader, index);
    uint8_t* in = mIn.reserve(size_t(entry.compressedSize));
    try {
        reader.readAt(offset, in, size_t(entry.compressedSize));
    } catch (const Error&) {
        return false; // the stream names the failure
    }
    if (stored) {
        if (libdeflate_crc32(0, in, size_t(entry.size)) != entry.crc)
            return false;
        mChecked = QByteArrayView(in, qsizetype(entry.size));
        return true;
    }
    uint8_t* out = mOut.reserve(size_t(entry.size));
    size_t produced = 0;
    const libdeflate_result result = libdeflate_deflate_decompress_ex(
        mDecompressor, in, size_t(entry.compressedSize), out, size_t(entry.size), nullptr, &produced);
    if (result != LIBDEFLATE_SUCCESS || produced != entry.size
        || libdeflate_crc32(0, out, produced) != entry.crc)
        return false;
    mChecked = QByteArrayView(out, qsizetype(produced));
    return true;
}

bool EntryCheck::checkStream(const ZipReader& reader, int index, const std::atomic<bool>* cancelled)
{
    ZipEntryStream stream(reader, index);
    mFirstPiece.clear();
    for (auto chunk = stream.next(); !chunk.empty(); chunk = stream.next()) {
        if (mFirstPiece.isEmpty())
            mFirstPiece = QByteArray(reinterpret_cast<const char*>(chunk.data()), qsizetype(chunk.size()));
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return false;
    }
    mChecked = mFirstPiece;
    return true;
}

} // namespace duofolio
