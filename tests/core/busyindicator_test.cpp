/*
 * Feeds the busy indicator a series of ticks and checks which frame each run draws and whether the
 * animation goes on. The caller passes the tick itself, so timing is tested without waiting. The
 * indicator keeps its frame and schedule between runs, so the steps of one test must stay in
 * order.
 */
#include <gtest/gtest.h>

#include "core/busyindicator.h"

namespace {
struct Step {
    bool busy;
    uint32_t now;
    int32_t drawn;  // -1: nothing drawn
    int answer;
};

const int32_t FRAMES = 9;

void Play(CKWBusyIndicator* indicator, const std::vector<Step>& runs) {
    for (size_t i = 0; i < runs.size(); ++i) {
        // Starts at -2, since -1 is a real answer; a run that leaves the output alone is thus
        // noticed.
        int32_t drawn = -2;
        int answer = indicator->Run(runs[i].busy, runs[i].now, FRAMES, &drawn);
        EXPECT_EQ(runs[i].drawn, drawn) << "run " << i << " at tick " << runs[i].now;
        EXPECT_EQ(runs[i].answer, answer) << "run " << i << " at tick " << runs[i].now;
    }
}
}

TEST(BusyIndicator, StaysQuietWhileIdle) {
    CKWBusyIndicator indicator;
    Play(&indicator, {{false, 1000, -1, 0}, {false, 5000, -1, 0}});
    EXPECT_FALSE(indicator.busyAnimating);
}

TEST(BusyIndicator, StartsAtOnceAndAdvancesEvery200Ms) {
    CKWBusyIndicator indicator;
    Play(&indicator, {{true, 1000, 0, 1}, {true, 1001, -1, 1}, {true, 1199, -1, 1}, {true, 1200, 1, 1},
                      {true, 1399, -1, 1}, {true, 1400, 2, 1}});
}

TEST(BusyIndicator, FinishesItsCycleBackToFrameZeroAfterTheWorkEnds) {
    CKWBusyIndicator indicator;
    std::vector<Step> runs = {{true, 0, 0, 1}, {true, 200, 1, 1}, {true, 400, 2, 1}};
    // Idle from here on: frames 3 to 8 still come, one every 200 ms.
    for (int32_t frame = 3; frame < FRAMES; ++frame) {
        uint32_t at = static_cast<uint32_t>(frame) * 200;
        runs.push_back({false, at - 1, -1, 1});
        runs.push_back({false, at, frame, 1});
    }
    // 1800 is 9 * 200, when the cycle would come back to frame 0. Nothing is drawn any more, and
    // the answer 0 says that the animation has ended.
    runs.push_back({false, 1800, -1, 0});
    runs.push_back({false, 5000, -1, 0});
    Play(&indicator, runs);
    EXPECT_EQ(0, indicator.busyFrame);
    EXPECT_FALSE(indicator.busyAnimating);
}

TEST(BusyIndicator, WrapsAroundFromTheLastFrameToTheFirst) {
    CKWBusyIndicator indicator;
    std::vector<Step> runs;
    // Frame 8 comes at i = 8, and i = 9 gives 9 % 9 = 0, the first frame again.
    for (uint32_t i = 0; i <= 10; ++i) runs.push_back({true, 100 + i * 200, static_cast<int32_t>(i % 9), 1});
    Play(&indicator, runs);
}

TEST(BusyIndicator, TickCountWrapRestartsTheScheduleWithoutStallingOrRacing) {
    CKWBusyIndicator indicator;
    Play(&indicator, {
        {true, 0xFFFFFF00u, 0, 1},
        {true, 0xFFFFFF50u, -1, 1},
        // The count wrapped: the next frame comes at once, then every 200 ms again.
        {true, 5, 1, 1},
        {true, 100, -1, 1},
        {true, 204, -1, 1},
        {true, 205, 2, 1},
    });
}

// 0xFFFFFFF0 + 200 wraps to 184. Comparing the tick with that number alone would draw the next
// frame after 5 ms.
TEST(BusyIndicator, NextFrameTimeBeyondTheWrapIsNotDueEarly) {
    CKWBusyIndicator indicator;
    // The next frame is due at 0xFFFFFFF0 + 200, past the wrap.
    Play(&indicator, {{true, 0xFFFFFFF0u, 0, 1}, {true, 0xFFFFFFF5u, -1, 1}, {true, 0xFFFFFFFFu, -1, 1}});
}

TEST(BusyIndicator, WithoutFramesNeverDrawsOrRuns) {
    CKWBusyIndicator indicator;
    // Starts as a valid frame number, so the -1 below must have been written by Run.
    int32_t drawn = 0;
    EXPECT_EQ(0, indicator.Run(true, 1000, 0, &drawn));
    EXPECT_EQ(-1, drawn);
    EXPECT_EQ(0, indicator.Run(true, 1200, 0, &drawn));
    EXPECT_EQ(-1, drawn);
}
