/*
 * Drives a Clock by hand with chosen deltas and checks its running times and the number of fixed
 * steps each advance reports. A scale change affects only later advances, so the order of
 * setTimeScale and advance matters in these tests.
 */
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace okey {
namespace {

TEST(Clock, ScaledAndUnscaledTimeAdvanceTogether) {
    Clock clock;
    clock.advance(0.5);
    clock.setTimeScale(0.5);
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(clock.deltaTime(), 0.25);
    EXPECT_DOUBLE_EQ(clock.unscaledDeltaTime(), 0.5);
    EXPECT_DOUBLE_EQ(clock.time(), 0.75);
    EXPECT_DOUBLE_EQ(clock.unscaledTime(), 1.0);
    EXPECT_EQ(clock.frameCount(), 2);
}

TEST(Clock, FixedStepTicksOncePerSecondAtThirtyFrames) {
    Clock clock;
    int ticks = 0;
    int firstTickFrame = 0;
    for (int frame = 1; frame <= 90; ++frame) {
        const int due = clock.advance(1.0 / 30);
        if (due && !firstTickFrame) firstTickFrame = frame;
        ticks += due;
    }
    // Adding 1.0 / 30 thirty times is inexact in binary, yet the first step must still fall due on
    // frame 30 and not slip to 31.
    EXPECT_EQ(firstTickFrame, 30);
    EXPECT_EQ(ticks, 3);
}

TEST(Clock, FixedStepFollowsScaledTime) {
    Clock clock(0.5);
    clock.setTimeScale(0);
    EXPECT_EQ(clock.advance(2.0), 0);
    clock.setTimeScale(2);
    // 0.25 s at scale 2 fills the 0.5 s step; the 0.125 s advances below add 0.25 each, so only
    // the second completes a step.
    EXPECT_EQ(clock.advance(0.25), 1);
    EXPECT_EQ(clock.advance(0.125), 0);
    EXPECT_EQ(clock.advance(0.125), 1);
}

TEST(Clock, StallCatchesUpOnlyAFewStepsAndKeepsThePhase) {
    Clock clock(1.0, 3);
    // Ten steps are due but three are reported and the rest dropped. The 0.25 remainder stays:
    // 0.25 + 0.5 + 0.25 reaches 1.0 below.
    EXPECT_EQ(clock.advance(10.25), 3);
    EXPECT_EQ(clock.advance(0.5), 0);
    EXPECT_EQ(clock.advance(0.25), 1);
}

TEST(Clock, RejectsBadInput) {
    Clock clock;
    EXPECT_THROW(clock.advance(-0.1), std::invalid_argument);
    EXPECT_THROW(clock.advance(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(clock.setTimeScale(-1), std::invalid_argument);
    EXPECT_THROW(clock.setFixedStep(0), std::invalid_argument);
    EXPECT_THROW(Clock(1.0, 0), std::invalid_argument);
    EXPECT_DOUBLE_EQ(clock.time(), 0);
}

}  // namespace
}  // namespace okey
