// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <chrono>

namespace duofolio {

// Removes a private folder off the caller's thread: the folder is first renamed aside (to its
// name with ".gone" appended, in the same folder), so that the caller returns at once and no
// new folder ever meets the old one; a worker below the UI thread then removes it. A removal
// cut short by the program's end leaves a folder that the next start's leftover sweep removes.
class FolderRemoval {
public:
    static void removeInBackground(const QString& folder);
    // Removes a folder and everything in it now; links inside are removed, never followed.
    static void removeNow(const QString& folder);
    // Waits at most `timeout` for the removals under way; true when none is left.
    static bool waitForAll(std::chrono::milliseconds timeout);

    static constexpr const char* kAsideSuffix = ".gone";
};

} // namespace duofolio
