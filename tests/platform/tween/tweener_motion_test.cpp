/*
 * Checks where tweens put their targets over time: moves, scales, turns, loops, delays and
 * explicit start values. The tests advance exact amounts of time and compare against values worked
 * out by hand, mostly with linear easing to keep the sums simple. Intermediate values get a
 * tolerance, while many end values must match exactly, since a finished tween should land on its
 * target without rounding drift. The final test covers arguments that are refused.
 */
#include <cmath>

#include "tests/platform/tween/tween_fixture.h"

namespace okey {
namespace {

using Motion = TweenTest;

TEST_F(Motion, LocalMoveEasesOutQuadByDefaultAndEndsExactly) {
    node->setLocalPosition({0, 433, 0});
    int completions = 0;
    auto handle =
        tweener.localMove(*node, {0, 342, 5}, 0.7f).onComplete([&] { ++completions; }).handle();
    step(0.35);
    // OutQuad at half time is 0.75, so y has covered 68.25 of the 91 units down from 433, and z
    // 3.75 of 5.
    expectNear(node->localPosition(), {0, 433 - 91 * 0.75f, 3.75f});
    run(0.35);
    EXPECT_EQ(node->localPosition(), (Vec3{0, 342, 5}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(handle.isActive());
    run(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(Motion, SingleAxisMovesAndScalesKeepTheOtherAxes) {
    node->setLocalPosition({555, 7, 1});
    node->setLocalScale({0, 0.5f, 1});
    tweener.localMoveX(*node, 0, 0.3f).ease(Ease::Linear);
    tweener.scaleX(*node, 1, 15).ease(Ease::Linear);
    // The x tween must write only its own axis: y stays at the new 9 instead of returning to the 7
    // it had when the tween was created.
    node->setLocalPosition({555, 9, 1});  // moved by someone else before the tween starts
    step(0.15);
    expectNear(node->localPosition(), {277.5f, 9, 1});
    run(14.85);
    expectNear(node->localPosition(), {0, 9, 1});
    expectNear(node->localScale(), {1, 0.5f, 1});
}

TEST_F(Motion, WorldMoveReachesTheWorldPositionUnderAScaledParent) {
    Node& child = node->addChild("tile");
    node->setLocalPosition({100, 50, 0});
    node->setLocalScale({2, 2, 1});
    child.setLocalPosition({10, 0, 0});
    tweener.move(child, {-300, 200, 0}, 0.5f).ease(Ease::Linear);
    step(0.25);
    // The child starts at world x 100 + 2 * 10 = 120, so halfway to -300 is -90. The tolerance is
    // wider because the result passes through the parent's scale.
    expectNear(child.position(), {(120 - 300) / 2.f, (50 + 200) / 2.f, 0}, 1e-3f);
    step(0.25);
    expectNear(child.position(), {-300, 200, 0}, 1e-3f);
}

TEST_F(Motion, RotationsTurnByTheNumber) {
    struct Case {
        float startAngle, to;
        int loops;
        LoopType type;
        double at;
        float expected;
    };
    // A start of -360 or -2160 counts as 0, otherwise a turn to -360 from -360 would not move at
    // all. A start of 90 is kept, so halfway to 0 is 45.
    const Case cases[] = {
        {0, -360, 1, LoopType::Restart, 1.5, -180},      // one full clockwise turn
        {0, -360, 4, LoopType::Restart, 4.5, -180},      // each turn starts again at 0
        {0, -360, 6, LoopType::Incremental, 4.5, -540},  // turns accumulate
        {0, -360, 6, LoopType::Incremental, 18, -2160},
        {0, -30, 4, LoopType::Yoyo, 4.5, -15},  // there, back, there, back
        {0, -30, 4, LoopType::Yoyo, 12, 0},
        {-360, -360, 1, LoopType::Restart, 1.5, -180},  // a spinner left at -360 turns again
        {-2160, -360, 1, LoopType::Restart, 3, -360},
        {90, 0, 1, LoopType::Restart, 1.5, 45},
    };
    for (const auto& c : cases) {
        Tweener engine;
        auto spinner = std::make_shared<Node>("spinner");
        spinner->setRotationZ(c.startAngle);
        engine.rotateZ(*spinner, c.to, 3).ease(Ease::Linear).loops(c.loops, c.type);
        // One update may span several loops: 18 s at once covers six turns of 3 s and must reach
        // -2160.
        engine.update(c.at, c.at);
        EXPECT_NEAR(spinner->rotationZ(), c.expected, 1e-3)
            << "from " << c.startAngle << " to " << c.to << " at " << c.at;
    }
}

TEST_F(Motion, LoopsCountWholeCycles) {
    struct Case {
        LoopType type;
        float at025, at125, at225, atEnd;
    };
    const Case cases[] = {
        {LoopType::Restart, 2.5f, 2.5f, 2.5f, 10},
        {LoopType::Yoyo, 2.5f, 7.5f, 2.5f, 10},
        {LoopType::Incremental, 2.5f, 12.5f, 22.5f, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Tweener engine;
        float v = -1;
        int completions = 0;
        engine.value(0.f, 10.f, 1, [&](float x) { v = x; })
            .ease(Ease::Linear)
            .loops(3, c.type)
            .onComplete([&] { ++completions; });
        const float expected[] = {c.at025, c.at125, c.at225};
        engine.update(0.25, 0.25);
        for (float e : expected) {
            EXPECT_NEAR(v, e, 1e-4);
            // The checks fall at 0.25, 1.25 and 2.25 s. The last of these updates reaches 3.25 s
            // and ends the three loops.
            engine.update(1, 1);
        }
        // Already past the end, so this must change neither the value nor the completion count.
        engine.update(0.75, 0.75);
        EXPECT_FLOAT_EQ(v, c.atEnd);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(engine.activeCount(), 0);
    }
}

TEST_F(Motion, YoyoOfTwoLoopsGoesThereAndBackAndForeverNeverEnds) {
    node->setLocalScale({1, 1, 1});
    tweener.scale(*node, 1.1f, 0.3f).ease(Ease::InBack).loops(2, LoopType::Yoyo);
    run(0.3);
    expectNear(node->localScale(), {1.1f, 1.1f, 1.1f});
    // An even number of yoyo loops ends at the start value, so the scale is exactly 1 again.
    run(0.3);
    EXPECT_EQ(node->localScale(), (Vec3{1, 1, 1}));

    float v = 0;
    auto forever =
        tweener.value(0.f, 1.f, 1, [&](float x) { v = x; }).ease(Ease::Linear).loops(-1).handle();
    // Ends halfway through the 1001st loop, hence 0.5, and checks that one large step is handled
    // as well as many small ones.
    step(1000.5);
    EXPECT_TRUE(forever.isActive());
    EXPECT_NEAR(v, 0.5f, 1e-4);
}

TEST_F(Motion, DelayWaitsThenReadsTheStartAndCarriesTheRest) {
    node->setLocalPosition({0, 0, 0});
    int starts = 0;
    tweener.localMove(*node, {100, 0, 0}, 1).ease(Ease::Linear).delay(0.5f).onStart([&] {
        ++starts;
    });
    step(0.4);
    EXPECT_EQ(starts, 0);
    node->setLocalPosition({50, 0, 0});  // the tween starts from wherever the node is by then
    // 0.75 s have passed, of which 0.25 lie beyond the delay. That time is not lost: a quarter of
    // the way from 50 to 100 is 62.5.
    step(0.35);
    EXPECT_EQ(starts, 1);
    expectNear(node->localPosition(), {62.5f, 0, 0});
    run(0.75);
    EXPECT_EQ(node->localPosition(), (Vec3{100, 0, 0}));
    EXPECT_EQ(starts, 1);
}

TEST_F(Motion, DelaysOfFramesStartOnTheirFrame) {
    bool called = false, shown = false;
    tweener.delayedCall(0.2, [&] { called = true; });
    tweener.rotateZ(*node, -360, 3).delay(0.2).onStart([&] { shown = true; });
    // Five frames make only 0.167 s. The sixth brings 0.2 s, and since a sum of 1/30 steps can
    // differ from 0.2 in its last bits, the delay must still count as over.
    for (int frame = 1; frame < 6; ++frame) step(1.0 / 30);
    EXPECT_FALSE(called);
    EXPECT_FALSE(shown);
    step(1.0 / 30);
    EXPECT_TRUE(called);
    EXPECT_TRUE(shown);
}

TEST_F(Motion, FromSetsTheStartAtOnce) {
    auto bubble = std::make_shared<Node>("bubble");
    float alpha = 0.3f;
    // The setter is called right here with 1, before any update, replacing the 0.3.
    tweener.value(alpha, 0.f, 0.2, [&](float a) { alpha = a; }).from(1.f).delay(5);
    EXPECT_EQ(alpha, 1.f);  // shown during the whole delay
    run(5);
    EXPECT_EQ(alpha, 1.f);
    run(0.2);
    EXPECT_EQ(alpha, 0.f);

    node->setLocalPosition({0, 0, 0});
    // Without an argument, from() swaps the ends: the node jumps to the given position and travels
    // back to where it was.
    tweener.localMove(*node, {0, 560, 0}, 0.3f).from().ease(Ease::OutBack);
    EXPECT_EQ(node->localPosition(), (Vec3{0, 560, 0}));
    run(0.3);
    EXPECT_EQ(node->localPosition(), (Vec3{0, 0, 0}));

    node->setLocalPosition({0, 7, 0});
    // Given a number, the start replaces x alone; the end stays 0 and y keeps its 7.
    tweener.localMoveX(*node, 0, 0.3f).from(555.f);
    EXPECT_EQ(node->localPosition(), (Vec3{555, 7, 0}));
    run(0.3);
    EXPECT_EQ(node->localPosition(), (Vec3{0, 7, 0}));
}

TEST_F(Motion, ZeroDurationCompletesOnTheFirstUpdate) {
    int completions = 0;
    // Endless loops of no length would never get anywhere, so zero duration wins over loops(-1):
    // one update sets the end value and completes.
    tweener.scale(*node, 3.f, 0).loops(-1).onComplete([&] { ++completions; });
    step(0);
    EXPECT_EQ(node->localScale(), (Vec3{3, 3, 3}));
    EXPECT_EQ(completions, 1);
}

TEST_F(Motion, RejectsBadArguments) {
    EXPECT_THROW(tweener.localMove(*node, {}, -1), std::invalid_argument);
    EXPECT_THROW(tweener.delayedCall(std::nanf(""), [] {}), std::invalid_argument);
    EXPECT_THROW(tweener.scale(*node, 1.f, 1).delay(-0.1f), std::invalid_argument);
    // -1 means endless, so -2 is the first count refused.
    EXPECT_THROW(tweener.scale(*node, 1.f, 1).loops(-2), std::invalid_argument);
    // Numbers out of range are invalid_argument; a from() that does not fit the kind of tween,
    // such as a vector start for a single angle, is logic_error.
    EXPECT_THROW(tweener.punchScale(*node, {1, 1, 1}, 1).from(), std::logic_error);
    EXPECT_THROW(tweener.rotateZ(*node, 90, 1).from(Vec3{1, 2, 3}), std::logic_error);
    EXPECT_THROW(tweener.value(0.f, 1.f, 1, [](float) {}).from(Vec3{}), std::logic_error);
    EXPECT_THROW(tweener.value(0.f, 1.f, 1, nullptr), std::invalid_argument);
    EXPECT_THROW(tweener.update(-1, 0), std::invalid_argument);
}

}  // namespace
}  // namespace okey
