// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace duofolio::unpack {

// The entries of lsar's JSON listing ("lsar -j"), read by a small scanner that keeps only the
// fields the helper needs and passes over the rest without building it (a solid RAR's listing
// repeats the whole solid stream's parts under every entry). Untrusted input: anything that is
// not the JSON lsar writes gives nothing.
struct LsarEntry {
    std::string name;
    uint64_t size = 0;
    int64_t index = -1;
    bool directory = false;
    bool link = false;
    bool encrypted = false;
    std::optional<uint32_t> crc;
};

std::optional<std::vector<LsarEntry>> parseLsarListing(std::string_view json);

} // namespace duofolio::unpack
