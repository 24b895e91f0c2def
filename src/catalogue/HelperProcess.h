// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace duofolio {

// One run of a helper program: started with a fixed argument list (no shell), a minimal
// environment, its own session (so that a kill reaches everything it started), the given
// descriptors in given places, its input empty and its output a pipe the caller reads with a
// time bound. It is killed at once by kill() from any thread, and when the object goes.
class HelperProcess {
public:
    struct Launch {
        std::vector<std::string> argv; // argv[0] is the program's path
        std::vector<std::pair<int, int>> fds; // (descriptor in the helper, ours to give it)
    };
    // Throws duofolio::Error when the process cannot be started.
    explicit HelperProcess(const Launch& launch);
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    enum class Read { Data, End, TimedOut };
    // Waits at most `idle` for output; Data appends what came to `out`. End once the output
    // is closed (the helper ended or was killed).
    Read read(std::string& out, std::chrono::milliseconds idle);
    void kill(); // from any thread
    // Waits for the helper to end (after End); its wait status.
    int wait();

    // The signal that ended the helper, 0 when it exited.
    static int signalOf(int status);

private:
    std::mutex mLock; // guards mPid against a kill after the wait
    pid_t mPid = -1;
    bool mReaped = false;
    int mStatus = 0;
    int mOutput = -1;
};

} // namespace duofolio
