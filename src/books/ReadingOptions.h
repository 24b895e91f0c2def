// SPDX-License-Identifier: MIT
#pragma once

namespace duofolio {

class IniFile;

// The settings file's options for books read:
//   [reading] resume=0|1     a book opens where the reader left it (0: at its first page)
//   [reading] nextBook=0|1   past the last spread the next book of the folder opens (0: wrap)
// Every option is off when missing or not a number; any number but 0 is on.
struct ReadingOptions {
    bool resume = false;
    bool nextBook = false;

    static ReadingOptions read(IniFile& ini);
    // Writes the [reading] keys.
    // Throws Error like IniFile's writes.
    void write(IniFile& ini) const;
};

} // namespace duofolio
