// SPDX-License-Identifier: MIT
#include "thumbs/ThumbPass.h"

#include "base/Error.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <map>

using duofolio::ThumbPass;

namespace {

QImage picture(int tag)
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(tag, 0, 0));
    return image;
}

// Records what each slot received.
struct Strip {
    explicit Strip(ThumbPass& pass)
    {
        QObject::connect(&pass, &ThumbPass::slotReady, [this](int slot, const QImage& image) {
            shown[slot] = image.pixelColor(0, 0).red();
            threadOk = threadOk && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    }
    std::map<int, int> shown;
    bool threadOk = true;
};

std::vector<ThumbPass::SlotLoad> tagged(int base, int count = 10)
{
    std::vector<ThumbPass::SlotLoad> loads;
    for (int slot = 0; slot < count; ++slot)
        loads.push_back([tag = base + slot] { return picture(tag); });
    return loads;
}

} // namespace

TEST(ThumbPass, HandsEveryLoadedSlotToTheOwningThreadAndSkipsFailures)
{
    ThumbPass pass;
    Strip strip(pass);
    QSignalSpy started(&pass, &ThumbPass::started);
    QSignalSpy finished(&pass, &ThumbPass::finished);

    std::vector<ThumbPass::SlotLoad> loads = tagged(100);
    loads[3] = []() -> QImage { throw duofolio::Error("cannot decode"); };
    loads[4] = [] { return QImage(); };
    loads[7] = nullptr; // past the end of the list
    pass.start(std::move(loads));
    EXPECT_TRUE(pass.isRunning());
    EXPECT_EQ(started.count(), 1);

    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(pass.isRunning());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(strip.threadOk);
    const std::map<int, int> expected { { 0, 100 }, { 1, 101 }, { 2, 102 }, { 5, 105 }, { 6, 106 },
        { 8, 108 }, { 9, 109 } };
    EXPECT_EQ(strip.shown, expected);
}

// Three passes back to back: only the last one's pictures arrive, and the pass counts as
// running once from the first start until the last load of any of them is done.
TEST(ThumbPass, NewerPassSupersedesOlderOnes)
{
    ThumbPass pass;
    Strip strip(pass);
    QSignalSpy started(&pass, &ThumbPass::started);
    QSignalSpy finished(&pass, &ThumbPass::finished);

    QSemaphore gate;
    std::atomic<int> oldLoadsRun { 0 };
    std::vector<ThumbPass::SlotLoad> slow;
    for (int slot = 0; slot < 10; ++slot)
        slow.push_back([&gate, &oldLoadsRun, slot] {
            ++oldLoadsRun;
            gate.acquire();
            return picture(slot);
        });
    pass.start(std::move(slow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return oldLoadsRun >= 2; }, 5000)); // both workers are held
    pass.start(tagged(50));
    pass.start(tagged(200));
    gate.release(10);

    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_LE(oldLoadsRun, 2 + QThread::idealThreadCount()); // queued old loads were skipped
    std::map<int, int> expected;
    for (int slot = 0; slot < 10; ++slot)
        expected[slot] = 200 + slot;
    EXPECT_EQ(strip.shown, expected);
}

TEST(ThumbPass, CancelDropsThePassButStillFinishes)
{
    ThumbPass pass;
    Strip strip(pass);
    QSignalSpy finished(&pass, &ThumbPass::finished);
    QSemaphore gate;
    std::vector<ThumbPass::SlotLoad> loads;
    for (int slot = 0; slot < 10; ++slot)
        loads.push_back([&gate, slot] {
            gate.acquire();
            return picture(slot);
        });
    pass.start(std::move(loads));
    pass.cancel();
    gate.release(10);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(strip.shown.empty());
    EXPECT_FALSE(pass.isRunning());

    // The object is usable again afterwards.
    pass.start(tagged(10, 2));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(strip.shown.size(), 2u);
}

TEST(ThumbPass, DestroyingWhileLoadsRunIsSafe)
{
    QSemaphore gate;
    {
        ThumbPass pass;
        std::vector<ThumbPass::SlotLoad> loads;
        for (int slot = 0; slot < 10; ++slot)
            loads.push_back([&gate, slot] {
                gate.tryAcquire(1, 50);
                return picture(slot);
            });
        pass.start(std::move(loads));
    }
    QCoreApplication::processEvents(); // hand-overs to the gone object are dropped
    SUCCEED();
}
