// SPDX-License-Identifier: MIT
#pragma once

#include "base/Runner.h"
#include "catalogue/PageSizes.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace duofolio {

// Reads the headers of a book's page files in the background (HeaderSize: a few bytes of each,
// no decode), in the book's order and as far as the pages can be read (an unpacked archive's
// pages as they are kept), and notes each page's shown size. One worker below the UI thread;
// stop() and the destructor end it.
class SizeScan {
public:
    // `noticed` runs on the worker each time a page's size is news (PageSizes::note).
    SizeScan(std::shared_ptr<PageSizes> sizes, std::function<void()> noticed);
    ~SizeScan(); // stops, and waits for the worker
    SizeScan(const SizeScan&) = delete;
    SizeScan& operator=(const SizeScan&) = delete;

    // The pages' files, by their place in the book's order; pages from `readable` on wait for
    // reach(). Set once, before reach().
    void setFiles(const QStringList& files, int readable);
    // Pages [0, readable) can be read now.
    void reach(int readable);
    void stop(); // from any thread: no page is read after the one being read

private:
    void work();

    std::shared_ptr<PageSizes> mSizes;
    std::function<void()> mNoticed;
    std::mutex mMutex;
    QStringList mFiles;
    int mReadable = 0;
    int mNext = 0;
    bool mRunning = false;
    std::atomic<bool> mStopped { false };
    Runner mRunner; // last: its job uses the members above, so it goes first
};

} // namespace duofolio
