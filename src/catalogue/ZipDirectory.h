// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/ZipEntry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace duofolio {

class ZipNameDecoder;
class ZipReader;

// The central directory of the archive a ZipReader has open: where it lies and how many
// entries it holds, as the end record says (or the Zip64 records, where there are some), with
// the shift of every offset when data stands in front of the archive; and its headers, read
// one at a time. The size the records state is only a hint for the
// reads, since some writers state it too small; nothing at or past the end records is read.
// Every failure throws Error with the reason.
class ZipDirectory {
public:
    // One central header as read: its entry, the local header's offset shifted, and the least
    // end of that local header (its fixed part and the name, which it repeats).
    struct Header {
        ZipEntry entry;
        uint64_t localHeaderLeastEnd = 0;
        uint64_t length = 0; // of the central header, name, extra field and comment included
    };

    // Finds the end record, the Zip64 records and the shift.
    explicit ZipDirectory(const ZipReader& reader);

    uint64_t total() const { return mTotal; }
    uint64_t offset() const { return mOffset; } // of the first header in the file
    uint64_t limit() const { return mRecordsStart; } // the directory ends before this
    // At most as many entries as the directory can hold: a count to reserve room for.
    uint64_t capacityHint() const;

    // The header at pos, the Zip64 extra field applied.
    Header header(uint64_t pos, ZipNameDecoder& decoder);

private:
    uint64_t findEndRecord(uint8_t* record) const;
    void readEndRecord(const uint8_t* record, uint64_t endPos);
    static bool endRecordOverflowed(const uint8_t* record);
    bool readZip64Records(uint64_t endPos, bool required);
    bool zip64RecordAt(uint64_t pos, uint64_t locatorPos) const;
    static constexpr uint64_t kNoRecord = UINT64_MAX;
    uint64_t zip64RecordBefore(uint64_t locatorPos) const;
    void findStubShift(uint64_t endPos);
    const uint8_t* view(uint64_t pos, size_t length);

    const ZipReader& mReader;
    uint64_t mTotal = 0;
    uint64_t mSize = 0; // as stated
    uint64_t mOffset = 0;
    uint64_t mRecordsStart = 0;
    uint64_t mShift = 0; // the length of data in front of the archive, where offsets ignore it
    // The window of the directory last read, at least 64 KiB, so that a header costs no read.
    std::vector<uint8_t> mWindow;
    uint64_t mWindowStart = 0;
};

} // namespace duofolio
