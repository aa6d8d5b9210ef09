#include <gtest/gtest.h>

#include "desktop/FramePacer.h"
#include "desktop/FrameStats.h"

namespace {

TEST(FramePacer, WaitsOutTheRestOfEachFrameOnAFixedGrid) {
    desktop::FramePacer pacer;
    const double period = 1.0 / 60.0;
    // Frames that take a quarter of the period wait for the rest; the grid does not drift.
    double now = 10.0;
    EXPECT_DOUBLE_EQ(pacer.NextWait(now, 60), 0.0) << "the first frame starts at once";
    for (int i = 1; i <= 5; ++i) {
        now += period * 0.25;
        double wait = pacer.NextWait(now, 60);
        EXPECT_NEAR(wait, period * 0.75, 1e-9) << "frame " << i;
        now += wait;
        EXPECT_NEAR(now, 10.0 + i * period, 1e-9);
    }
}

TEST(FramePacer, ASlightlyLateFrameCatchesUpAndALongStallRestartsTheGrid) {
    desktop::FramePacer pacer;
    const double period = 1.0 / 60.0;
    double now = 0.0;
    pacer.NextWait(now, 60);
    // Half a period late: no wait, and the next frame is shorter to get back on the grid.
    now = period * 1.5;
    EXPECT_DOUBLE_EQ(pacer.NextWait(now, 60), 0.0);
    now += period * 0.1;
    EXPECT_NEAR(pacer.NextWait(now, 60), period * 0.4, 1e-9);
    // A stall of many frames: no burst of zero waits afterwards.
    now = 5.0;
    EXPECT_DOUBLE_EQ(pacer.NextWait(now, 60), 0.0);
    now += period * 0.5;
    EXPECT_NEAR(pacer.NextWait(now, 60), period * 0.5, 1e-9);
}

TEST(FramePacer, UsesTheTargetRateOrSixtyWhenNoneIsSet) {
    struct Case {
        int fps;
        double period;
    };
    for (const Case& c : {Case{30, 1.0 / 30.0}, Case{144, 1.0 / 144.0}, Case{-1, 1.0 / 60.0}, Case{0, 1.0 / 60.0}}) {
        SCOPED_TRACE(c.fps);
        desktop::FramePacer pacer;
        pacer.NextWait(1.0, c.fps);
        EXPECT_NEAR(pacer.NextWait(1.0, c.fps), c.period, 1e-12);
    }
}

TEST(FrameStats, QuantilesFollowTheNearestRank) {
    desktop::FrameStats stats;
    EXPECT_EQ(stats.Median(), 0.0) << "no frames, no figures";
    // Out of order on purpose: 1..100 ms.
    for (int i = 100; i >= 1; --i) stats.Add(i * 0.001);
    EXPECT_DOUBLE_EQ(stats.Median(), 0.050);
    EXPECT_DOUBLE_EQ(stats.Quantile(0.99), 0.099);
    EXPECT_DOUBLE_EQ(stats.Quantile(1.0), 0.100);
    EXPECT_DOUBLE_EQ(stats.Quantile(0.0), 0.001);
    EXPECT_NEAR(stats.Mean(), 0.0505, 1e-12);
    EXPECT_EQ(stats.count(), 100u);
    EXPECT_DOUBLE_EQ(stats.samples().front(), 0.100) << "the samples keep their order";

    desktop::FrameStats one;
    one.Add(0.02);
    EXPECT_DOUBLE_EQ(one.Quantile(0.99), 0.02);
    EXPECT_DOUBLE_EQ(one.Median(), 0.02);
}

TEST(FrameStats, OneSlowFrameShowsInTheTailNotTheMedian) {
    desktop::FrameStats stats;
    for (int i = 0; i < 99; ++i) stats.Add(0.016);
    stats.Add(0.250);
    EXPECT_DOUBLE_EQ(stats.Median(), 0.016);
    EXPECT_DOUBLE_EQ(stats.Quantile(0.99), 0.016);
    EXPECT_DOUBLE_EQ(stats.Quantile(0.995), 0.250);
}

}  // namespace
