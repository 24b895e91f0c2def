// SPDX-License-Identifier: MIT
#include "display/ReadAhead.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace duofolio;

namespace {

// Jobs that note which keys ran, and at what nice value.
struct Ran {
    std::mutex mutex;
    std::set<int> keys;
    std::vector<int> niceness;

    ReadAhead::Job job(int key)
    {
        return [this, key] {
            errno = 0;
            const int nice = getpriority(PRIO_PROCESS, id_t(gettid()));
            std::lock_guard lock(mutex);
            keys.insert(key);
            niceness.push_back(nice);
        };
    }
    std::vector<std::pair<int, ReadAhead::Job>> jobs(std::initializer_list<int> keys)
    {
        std::vector<std::pair<int, ReadAhead::Job>> list;
        for (int key : keys)
            list.emplace_back(key, job(key));
        return list;
    }
};

// A job that holds its worker until the test opens its gate (or a second has passed, so a
// failing test never hangs), and notes that it started and finished.
struct GatedJob {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false, started = false, finished = false;
    std::thread failsafe { [this] {
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(1), [&] { return open; })) {
            open = true;
            changed.notify_all();
        }
    } };

    ~GatedJob()
    {
        openGate();
        failsafe.join();
    }
    ReadAhead::Job job()
    {
        return [this] {
            std::unique_lock lock(mutex);
            started = true;
            changed.notify_all();
            changed.wait(lock, [&] { return open; });
            finished = true;
        };
    }
    void waitStarted()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started; });
    }
    void openGate()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    bool hasFinished()
    {
        std::lock_guard lock(mutex);
        return finished;
    }
};
} // namespace

TEST(ReadAhead, ANewWishDropsTheQueuedJobsItNoLongerNames)
{
    Ran ran;
    ReadAhead readAhead(2);
    readAhead.setHeld(true);
    readAhead.want(ran.jobs({ 2, 3, 9, 8 }));
    EXPECT_EQ(readAhead.pending(), std::vector<int>({ 2, 3, 9, 8 }));

    readAhead.want(ran.jobs({ 8, 7, 6 })); // a jump elsewhere: 8 is still wanted and stays queued
    EXPECT_EQ(readAhead.pending(), std::vector<int>({ 8, 7, 6 }));

    EXPECT_FALSE(readAhead.settle(7)) << "a queued job is dropped; the caller reads the page itself";
    EXPECT_EQ(readAhead.pending(), std::vector<int>({ 8, 6 }));

    readAhead.setHeld(false);
    readAhead.waitIdle();
    EXPECT_EQ(ran.keys, std::set<int>({ 8, 6 }));
    EXPECT_TRUE(readAhead.pending().empty());

    readAhead.setHeld(true);
    readAhead.want(ran.jobs({ 1 }));
    readAhead.dropAll();
    readAhead.setHeld(false);
    readAhead.waitIdle();
    EXPECT_EQ(ran.keys, std::set<int>({ 8, 6 })) << "a list change drops every queued job";
}

TEST(ReadAhead, WorkersRunBelowTheCallersPriority)
{
    Ran ran;
    errno = 0;
    const int callerNice = getpriority(PRIO_PROCESS, id_t(gettid()));
    if (callerNice >= 19)
        GTEST_SKIP() << "started at the lowest priority (nice 19): there is none below it";
    {
        ReadAhead readAhead(2);
        readAhead.want(ran.jobs({ 1, 2, 3 }));
        readAhead.waitIdle();
        EXPECT_FALSE(readAhead.settle(1)) << "nothing is left to wait for";
    }
    ASSERT_EQ(ran.niceness.size(), 3u);
    for (int nice : ran.niceness)
        EXPECT_GT(nice, callerNice);
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(gettid())), callerNice) << "the caller's own priority is kept";
}

TEST(ReadAhead, AFailingJobIsItsOwnBusiness)
{
    Ran ran;
    ReadAhead readAhead(1);
    readAhead.want({ { 1, [] { throw std::runtime_error("unreadable"); } }, { 2, ran.job(2) } });
    readAhead.waitIdle();
    EXPECT_EQ(ran.keys, std::set<int>({ 2 }));
}

// A page needed on screen waits for its read ahead under way only so long: a worker held back
// (it runs below everyone else, and a busy machine may give it no time at all) must not hold
// the screen. The job is left to finish.
TEST(ReadAhead, APageNeededNowWaitsForAJobUnderWayOnlySoLong)
{
    GatedJob gated; // outlives the workers
    ReadAhead readAhead(1);
    readAhead.want({ { 4, gated.job() } });
    gated.waitStarted();
    EXPECT_FALSE(readAhead.settle(4, std::chrono::milliseconds(20))) << "still running: read it here";
    EXPECT_EQ(readAhead.pending(), std::vector<int>({ 4 })) << "left to finish";
    gated.openGate();
    readAhead.waitIdle();
    EXPECT_TRUE(gated.hasFinished());
}

// A spread's job goes behind the page jobs wished for with it and waits for them, also for one
// a worker took up at the same moment and that has not begun yet: the spread is made of the
// page read, never given up for a page just about to be read. (The two workers take both jobs
// up together; which of them begins first is the machine's business, so the case is tried a
// number of times.)
TEST(ReadAhead, ASpreadsJobFindsThePageJobWishedBeforeItDone)
{
    ReadAhead readAhead(2);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        std::atomic<bool> pageRead { false };
        std::atomic<int> spreadSaw { -1 }; // 1: the page was read when the spread's job looked
        std::vector<ReadAhead::Wish> wishes;
        wishes.push_back({ 1, [&] { pageRead = true; }, ReadAhead::Wish::Page });
        wishes.push_back({ 1,
            [&] {
                const bool waited = readAhead.waitForPage(1);
                spreadSaw = waited && pageRead ? 1 : 0;
            },
            ReadAhead::Wish::Spread });
        readAhead.wantJobs(std::move(wishes));
        readAhead.waitIdle();
        ASSERT_EQ(spreadSaw.load(), 1);
    }
}

// A job of the list before, still running when the list changed, reads a page of that list:
// it stands for nothing in the new one. The new list's wish for the same key gets a job of its
// own, and the end of everything still waits for the old one.
TEST(ReadAhead, AJobOfTheListBeforeStillRunningStandsForNothingInTheNewList)
{
    GatedJob gated; // outlives the workers
    Ran ran;
    ReadAhead readAhead(2);
    readAhead.want({ { 4, gated.job() } });
    gated.waitStarted();
    readAhead.dropAll(); // another list
    readAhead.want(ran.jobs({ 4 }));
    gated.openGate();
    readAhead.waitIdle();
    EXPECT_EQ(ran.keys, std::set<int>({ 4 })) << "the new list's page is read too";
    EXPECT_TRUE(gated.hasFinished()) << "waited for the old job as well";
}

// A job running for a page no longer wished for (the reader passed it) is told so, and its
// decode stops where it can; a page needed on screen now waits for its job without that.
TEST(ReadAhead, AJobRunningForAPageNoLongerWishedForIsAbandoned)
{
    GatedJob passed, needed; // outlive the workers
    std::atomic<const std::atomic_bool*> passedFlag { nullptr }, neededFlag { nullptr };
    const auto noting = [](GatedJob& gated, std::atomic<const std::atomic_bool*>& flag) {
        return [&gated, &flag, job = gated.job()] {
            flag = ReadAhead::abandoned();
            job();
        };
    };
    ReadAhead readAhead(1);
    EXPECT_EQ(ReadAhead::abandoned(), nullptr) << "outside a job";
    readAhead.want({ { 4, noting(passed, passedFlag) } });
    passed.waitStarted();
    ASSERT_NE(passedFlag.load(), nullptr);
    EXPECT_FALSE(*passedFlag.load());
    readAhead.want({ { 6, noting(needed, neededFlag) } });
    EXPECT_TRUE(*passedFlag.load()) << "passed while it ran";
    EXPECT_EQ(readAhead.abandonedCount(), 1);
    passed.openGate();
    needed.waitStarted();
    EXPECT_FALSE(readAhead.settle(6, std::chrono::milliseconds(20))) << "waited for, still running";
    EXPECT_FALSE(*neededFlag.load()) << "a wait for the page does not abandon its job";
    needed.openGate();
    readAhead.waitIdle();
    EXPECT_EQ(readAhead.abandonedCount(), 1);
}
