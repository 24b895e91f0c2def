// SPDX-License-Identifier: MIT
#pragma once

#include "unpack/Failure.h"
#include "unpack/HelperOptions.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace duofolio::unpack {

// The helper's side of the pass: the records it sends and the pages it writes. A page is
// written flat into the private folder as "<6-digit index><extension>" (first as ".partial",
// renamed when whole), within the caps: one page at most maxEntry bytes and, past ratioFloor,
// at most maxRatio times the archive bytes read for it; all pages at most maxTotal bytes and
// no more than the disk has free past the margin.
class PageOutput {
public:
    explicit PageOutput(const HelperOptions& options);

    // The extension (one of the options') that makes `name` a picture name; none otherwise.
    std::optional<std::string> pictureExtension(const std::string& name) const;

    void listed(const std::string& name, int64_t statedSize);
    void progress(uint64_t bytesRead);
    void failed(const Failure& failure);
    void done(Reader reader);

    // One page: begin, write its blocks (at their offsets; holes stay holes), finish.
    // `inputRead` tells how many archive bytes the reader has taken so far (for the ratio).
    void begin(const std::string& name, const std::string& extension, int64_t statedSize,
        std::function<uint64_t()> inputRead);
    void write(const void* data, size_t size, uint64_t offset);
    void finish(int64_t statedSize);
    void abandon(); // removes the part written; safe to call when no page is open
    // A page with the bytes of a page kept earlier (a hard link or a copy reference in the
    // archive): the earlier page's file is copied. False when no page of that name was kept.
    bool copyOfKept(const std::string& name, const std::string& extension, const std::string& target);

    int pages() const { return mPages; }

private:
    void send(Record type, const std::string& payload);
    void checkRoom(uint64_t more);
    static uint64_t archiveSize();
    [[noreturn]] void fail(Cause cause, uint64_t a = 0, uint64_t b = 0, const std::string& detail = {});
    std::string fileName(int index, const std::string& extension) const;

    const HelperOptions& mOptions;
    int mOut = -1; // the part being written
    std::string mName, mExtension;
    std::function<uint64_t()> mInputRead;
    uint64_t mInputAtStart = 0;
    uint64_t mWritten = 0; // bytes of the page so far (its end, holes counted)
    uint64_t mGranted = 0; // room asked of the disk for this page
    uint64_t mTotal = 0; // bytes of the pages kept
    int mPages = 0;
    std::map<std::string, std::string> mKept; // entry name -> its page's file
};

} // namespace duofolio::unpack
