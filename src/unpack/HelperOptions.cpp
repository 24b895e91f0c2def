// SPDX-License-Identifier: MIT
#include "unpack/HelperOptions.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace duofolio::unpack {

namespace {

uint64_t number(std::string_view text)
{
    uint64_t value = 0;
    if (text.empty())
        throw std::runtime_error("empty number");
    for (const char c : text) {
        if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10)
            throw std::runtime_error("bad number: " + std::string(text));
        value = value * 10 + uint64_t(c - '0');
    }
    return value;
}

} // namespace

HelperOptions HelperOptions::parse(int argc, char** argv)
{
    HelperOptions o;
    if (argc < 2)
        throw std::runtime_error("usage: duofolio-unpack list|unpack|probe [options]");
    const std::string_view mode = argv[1];
    if (mode == "list")
        o.mode = Mode::List;
    else if (mode == "unpack")
        o.mode = Mode::Unpack;
    else if (mode == "probe")
        o.mode = Mode::Probe;
    else
        throw std::runtime_error("unknown mode: " + std::string(mode));
    for (int i = 2; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--no-fallbacks") {
            o.fallbacks = false;
            continue;
        }
        if (option == "--isolate") {
            o.isolate = true;
            continue;
        }
        if (i + 1 >= argc)
            throw std::runtime_error("missing value: " + std::string(option));
        const std::string_view value = argv[++i];
        if (option == "--ext")
            o.extensions.emplace_back(value);
        else if (option == "--volume")
            o.volumeName = value;
        else if (option == "--room")
            o.room = int64_t(number(value) & INT64_MAX);
        else if (option == "--max-entry")
            o.maxEntry = number(value);
        else if (option == "--max-total")
            o.maxTotal = number(value);
        else if (option == "--margin")
            o.margin = number(value);
        else if (option == "--ratio-floor")
            o.ratioFloor = number(value);
        else if (option == "--max-ratio")
            o.maxRatio = number(value);
        else if (option == "--max-memory")
            o.maxMemory = number(value);
        else if (option == "--max-cpu")
            o.maxCpuSeconds = number(value);
        else if (option == "--max-files")
            o.maxFiles = number(value);
        else
            throw std::runtime_error("unknown option: " + std::string(option));
    }
    return o;
}

} // namespace duofolio::unpack
