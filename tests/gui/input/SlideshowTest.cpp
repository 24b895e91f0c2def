// SPDX-License-Identifier: MIT
// The slideshow: the interval slider's texts and interval, the tick's forward turn with its
// wrap, and the switch that starts and stops the timer.
#include "InputFixture.h"
#include "ui/ImageListBox.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>

using namespace duofolio;
using namespace duofolio::test;

namespace {

class Slideshow : public InputFixture { };

TEST_F(Slideshow, IntervalSliderSetsTextsAndIntervalWithoutStartingTheShow)
{
    EXPECT_EQ(form->lblSlide->text(), QStringLiteral("スライド時間間隔"));
    EXPECT_EQ(form->tmrSlide->interval(), 1000);
    const std::tuple<double, int, const char*> cases[]
        = { { 60, 60000, "60秒間隔" }, { 15, 15000, "15秒間隔" }, { 1, 1000, "1秒間隔" } };
    for (const auto& [seconds, ms, text] : cases) {
        SCOPED_TRACE(seconds);
        form->tbrSlide->setValue(seconds);
        EXPECT_EQ(form->lblSlide->text(), QString::fromUtf8(text));
        EXPECT_EQ(form->tbrSlide->toolTip(), QString::fromUtf8(text));
        EXPECT_EQ(form->tmrSlide->interval(), ms);
        EXPECT_FALSE(form->tmrSlide->isActive());
        EXPECT_FALSE(form->Switch1->isChecked());
    }
}

TEST_F(Slideshow, TicksTurnByThePageStepAndWrap)
{
    struct Case {
        const char* name;
        int count, mode, from;
        std::vector<int> visits;
        int redisplays;
    };
    const Case cases[] = {
        { "ten in R", 10, kModeR, 0, { 2, 4, 6, 8, 0, 2 }, 6 },
        { "nine in L", 9, kModeL, 0, { 2, 4, 6, 8, 0 }, 5 },
        { "five in T", 5, kModeT, 3, { 4, 0, 1 }, 3 },
        { "one image", 1, kModeR, 0, { 0, 0 }, 0 },
        { "two in R from 1", 2, kModeR, 1, { 0, 0, 0 }, 1 },
        { "empty", 0, kModeR, -1, { -1, -1 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeList(c.count, c.from);
        form->st.pageMode = c.mode;
        form->st.pageStep = 0; // each tick derives it from the mode
        form->lblSlide->setText(QStringLiteral("スライド時間間隔"));
        QSignalSpy redisplays(form->ListBox1, &ImageListBox::changed);
        std::vector<int> visits;
        for (size_t i = 0; i < c.visits.size(); ++i) {
            form->tmrSlideTimer();
            visits.push_back(form->ListBox1->itemIndex());
        }
        EXPECT_EQ(visits, c.visits);
        EXPECT_EQ(redisplays.count(), c.redisplays);
        EXPECT_EQ(form->lblSlide->text(), QStringLiteral("1秒間隔")); // the first tick writes it
    }
}

TEST_F(Slideshow, SwitchRunsTheTimerWhoseTicksTurnPages)
{
    makeList(10, 0);
    form->tmrSlide->setInterval(5); // a short tick for the test
    form->Switch1->setChecked(true);
    EXPECT_TRUE(form->tmrSlide->isActive());
    QSignalSpy ticks(form->tmrSlide, &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_EQ(form->ListBox1->itemIndex(), int(2 * ticks.count()) % 10); // two images per tick

    // A new interval while running keeps it running, at the new interval.
    form->tbrSlide->setValue(2);
    EXPECT_TRUE(form->tmrSlide->isActive());
    EXPECT_EQ(form->tmrSlide->interval(), 2000);

    form->Switch1->setChecked(false);
    EXPECT_FALSE(form->tmrSlide->isActive());
}

TEST_F(Slideshow, PopupItemTogglesTheSwitchAndTwiceRestoresIt)
{
    form->pmnSlideOnOff->trigger();
    EXPECT_TRUE(form->Switch1->isChecked());
    EXPECT_TRUE(form->tmrSlide->isActive());
    form->pmnSlideOnOff->trigger();
    EXPECT_FALSE(form->Switch1->isChecked());
    EXPECT_FALSE(form->tmrSlide->isActive());
}

} // namespace
