// SPDX-License-Identifier: MIT
#pragma once

#include <unistd.h>
#include <utility>

namespace duofolio {

// An open file descriptor, closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1)
        : mFd(fd)
    {
    }
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd = -1)
    {
        if (mFd >= 0)
            ::close(mFd);
        mFd = fd;
    }
    int get() const { return mFd; }
    // Hands the descriptor over, e.g. to close it and see whether closing failed.
    int release() { return std::exchange(mFd, -1); }

private:
    int mFd;
};

} // namespace duofolio
