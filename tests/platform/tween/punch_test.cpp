#include "platform/tween/punch.h"

#include "tests/platform/tween/tween_fixture.h"

namespace okey {
namespace {

using Punch = TweenTest;

// The button press pulse: -0.1 over 0.25 s with vibrato 10 is two swings, to 0.9 in 1/12 s and
// back to 1 in 1/6 s.
TEST_F(Punch, PressPulseGoesToNinetyPercentAndBack) {
    int completions = 0;
    tweener.punchScale(*node, {-0.1f, -0.1f, 0}, 0.25f, 10, 1).onComplete([&] { ++completions; });
    step(1.0 / 24);  // half of the first swing, OutQuad
    expectNear(node->localScale(), {0.925f, 0.925f, 1});
    step(1.0 / 24);
    expectNear(node->localScale(), {0.9f, 0.9f, 1});
    step(1.0 / 12);  // half of the second swing
    expectNear(node->localScale(), {0.975f, 0.975f, 1});
    step(1.0 / 12);
    EXPECT_EQ(node->localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(completions, 1);
}

// Swings to +P, -(3/4)P*E, +(1/2)P, home; swing k lasts (k+1)/10 of the second.
TEST_F(Punch, SwingsShrinkAlternateAndLengthen) {
    node->setLocalPosition({100, 20, 0});
    tweener.punchPosition(*node, {10, 0, 0}, 1, 4, 0.5f).ease(Ease::Linear);
    struct Sample {
        double t;
        float x;
    };
    const Sample samples[] = {{0.05, 105},     {0.1, 110}, {0.2, 103.125}, {0.3, 96.25},
                              {0.45, 100.625}, {0.6, 105}, {0.8, 102.5},   {1.0, 100}};
    double now = 0;
    for (const auto& s : samples) {
        step(s.t - now);
        now = s.t;
        EXPECT_NEAR(node->localPosition().x, s.x, 1e-4) << "t " << s.t;
        EXPECT_EQ(node->localPosition().y, 20);
    }
    EXPECT_EQ(tweener.activeCount(), 0);
}

// Pressing again mid-pulse: rewinding the node's tweens puts the scale back before the next punch,
// so pulses never drift, and the rewound pulse, which nothing can reach, goes away.
TEST_F(Punch, ARewoundPulseLeavesTheScaleWhereItStarted) {
    auto press = [&] {
        tweener.rewindAll(*node);
        tweener.punchScale(*node, {-0.1f, -0.1f, 0}, 0.25, 10, 1);
    };
    press();
    step(0.05);
    press();
    EXPECT_EQ(node->localScale(), (Vec3{1, 1, 1}));
    step(0.05);
    EXPECT_LT(node->localScale().x, 1);
    EXPECT_EQ(tweener.activeCount(), 1);
    run(0.25);
    EXPECT_EQ(node->localScale(), (Vec3{1, 1, 1}));
}

TEST(PunchPath, CountsSwingsFromVibratoAndDuration) {
    EXPECT_EQ(PunchPath({0, 6, 0}, 0.7f, 0, 1).segmentCount(), 2);  // the turn pulse of a seat
    EXPECT_EQ(PunchPath({1, 0, 0}, 0.7f, 10, 1).segmentCount(), 7);
    EXPECT_EQ(PunchPath({1, 0, 0}, 0.25f, 10, 1).segmentCount(), 2);
    EXPECT_EQ(PunchPath({1, 0, 0}, 1.0f, 10, 1).segmentCount(), 10);
}

TEST_F(Punch, EndsExactlyWhereItStartedAfterRewindOrLoops) {
    node->setLocalScale({2, 2, 2});
    auto pulse = tweener.punchScale(*node, {-0.3f, 0.2f, 0}, 0.5f, 10, 0.8f).loops(3).handle();
    run(0.6);
    EXPECT_NE(node->localScale(), (Vec3{2, 2, 2}));
    pulse.rewind();
    EXPECT_EQ(node->localScale(), (Vec3{2, 2, 2}));
    pulse.restart();
    run(1.5);
    EXPECT_EQ(node->localScale(), (Vec3{2, 2, 2}));
    EXPECT_FALSE(pulse.isActive());
}

}  // namespace
}  // namespace okey
