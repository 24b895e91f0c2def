// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/UnpackProtocol.h"

#include <cstdint>
#include <string>
#include <utility>

namespace duofolio::unpack {

// Why a pass stops, thrown inside the helper and sent to the viewer as a Failed record.
struct Failure {
    Failure(Cause why, std::string entry = {}, std::string words = {}, uint64_t first = 0, uint64_t second = 0)
        : cause(why)
        , name(std::move(entry))
        , detail(std::move(words))
        , a(first)
        , b(second)
    {
    }

    Cause cause;
    std::string name; // the entry concerned (or the one before a damaged header)
    std::string detail; // the reader's own words
    uint64_t a = 0;
    uint64_t b = 0;
};

} // namespace duofolio::unpack
