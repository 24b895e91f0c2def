// SPDX-License-Identifier: MIT
// Differential check of the inflater: in Deflate form it must agree with zlib on every input
// (same bytes out, or both reject); in Deflate64 form it must never misbehave.
#include "base/Error.h"
#include "catalogue/Inflater.h"

#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

constexpr size_t kMaxOutput = 256 * 1024;

// Returns false when the data is rejected; output capped at kMaxOutput (then "capped").
bool ours(duofolio::Inflater::Format format, const uint8_t* data, size_t size, std::vector<uint8_t>& out,
    bool& capped)
{
    size_t pos = 0;
    duofolio::Inflater inflater(format, [&](uint8_t* buffer, size_t capacity) {
        const size_t n = std::min(capacity, size - pos);
        std::memcpy(buffer, data + pos, n);
        pos += n;
        return n;
    });
    try {
        for (auto chunk = inflater.next(); !chunk.empty(); chunk = inflater.next()) {
            out.insert(out.end(), chunk.begin(), chunk.end());
            if (out.size() >= kMaxOutput) {
                capped = true;
                return true;
            }
        }
    } catch (const duofolio::Error&) {
        return false;
    }
    return true;
}

bool zlib(const uint8_t* data, size_t size, std::vector<uint8_t>& out, bool& capped)
{
    z_stream z {};
    if (inflateInit2(&z, -15) != Z_OK)
        abort();
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    out.resize(kMaxOutput);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    out.resize(kMaxOutput - z.avail_out);
    inflateEnd(&z);
    capped = rc == Z_BUF_ERROR && z.avail_out == 0;
    return rc == Z_STREAM_END || capped;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> a, b, c;
    bool cappedA = false, cappedB = false, cappedC = false;
    const bool okA = ours(duofolio::Inflater::Format::Deflate, data, size, a, cappedA);
    const bool okB = zlib(data, size, b, cappedB);
    if (!cappedA && !cappedB) {
        if (okA != okB)
            abort();
        if (okA && a != b)
            abort();
    } else if (okA && okB) {
        const size_t n = std::min(a.size(), b.size());
        if (std::memcmp(a.data(), b.data(), n) != 0)
            abort();
    }
    ours(duofolio::Inflater::Format::Deflate64, data, size, c, cappedC);
    return 0;
}
