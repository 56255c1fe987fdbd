#include <limits>
#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "tests/platform/tween/tween_fixture.h"

namespace okey {
namespace {

class Control : public TweenTest {
  protected:
    Control() { node->setLocalPosition({0, 0, 0}); }
    // Returns the tween by reference so that a test can chain a delay or loops before taking the
    // handle. Nothing moves until the next update.
    Tween& slide() {
        return tweener.localMove(*node, {100, 0, 0}, 1)
            .ease(Ease::Linear)
            .onStart([this] { log += "start "; })
            .onComplete([this] { log += "complete "; });
    }
    float x() const { return node->localPosition().x; }
    std::string log;
};

TEST_F(Control, KillWithoutCompletionStopsWhereItIs) {
    auto h = slide().handle();
    step(0.5);
    h.kill();
    run(1);
    EXPECT_FLOAT_EQ(x(), 50);
    EXPECT_EQ(log, "start ");
    EXPECT_FALSE(h.isActive());
}

TEST_F(Control, KillWithCompletionJumpsToTheEndOfTheLastLoop) {
    auto h = slide().loops(3, LoopType::Incremental).handle();
    step(0.5);
    // Each incremental loop adds 100, so the end of the third loop is 300, not 100.
    h.kill(true);
    EXPECT_FLOAT_EQ(x(), 300);
    EXPECT_EQ(log, "start complete ");
    // A second kill finds the tween ended and must not complete it twice.
    h.kill(true);
    EXPECT_EQ(log, "start complete ");
}

TEST_F(Control, KillWithCompletionDuringTheDelayStillStartsAndCompletes) {
    auto h = slide().delay(2).handle();
    step(1);
    // Half the delay is still left, so the start callback has not run yet. It must still come
    // before the completion, keeping the two paired.
    h.kill(true);
    EXPECT_FLOAT_EQ(x(), 100);
    EXPECT_EQ(log, "start complete ");
}

TEST_F(Control, DelayedCallRunsOnlyWhenDueOrCompleted) {
    int calls = 0;
    auto a = tweener.delayedCall(1, [&] { ++calls; }).handle();
    auto b = tweener.delayedCall(1, [&] { calls += 10; }).handle();
    a.kill();
    b.kill(true);
    run(2);
    EXPECT_EQ(calls, 10);
}

TEST_F(Control, RewindGoesBackAndWaitsRestartPlaysAgainWithTheDelay) {
    auto h = slide().delay(0.5).handle();
    // The delay takes 0.5 of this second and the slide gets the other half, hence 50.
    step(1);
    EXPECT_FLOAT_EQ(x(), 50);
    h.rewind();
    EXPECT_FLOAT_EQ(x(), 0);
    run(3);
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_TRUE(h.isActive());
    EXPECT_FALSE(h.isPlaying());

    node->setLocalPosition({40, 0, 0});  // the replay keeps the start of the first run
    h.restart();
    EXPECT_FLOAT_EQ(x(), 0);
    // Uses up the delay again; only the 0.25 after it moves the node, to 25.
    step(0.5);
    EXPECT_FLOAT_EQ(x(), 0);
    step(0.25);
    EXPECT_FLOAT_EQ(x(), 25);
    run(0.75);
    EXPECT_FLOAT_EQ(x(), 100);
    EXPECT_EQ(log, "start start complete ");
    h.restart();  // ended tweens stay ended
    step(0.1);
    EXPECT_FALSE(h.isActive());
    EXPECT_FLOAT_EQ(x(), 100);
}

// The start position is read when the delay ends. Before that there is nothing to put back, so the
// 7 must survive.
TEST_F(Control, RewindBeforeTheStartLeavesTheTargetAlone) {
    auto h = slide().delay(1).handle();
    step(0.5);
    node->setLocalPosition({7, 0, 0});
    h.rewind();
    EXPECT_FLOAT_EQ(x(), 7);
    EXPECT_TRUE(h.isActive());
}

TEST_F(Control, APausedTweenNoHandleReachesIsDropped) {
    {
        auto h = slide().handle();
        step(0.5);
        h.rewind();
        // The handle is still in scope here, so the paused tween has to survive this update; the
        // update after the scope drops it.
        step(0.1);
        EXPECT_EQ(tweener.activeCount(), 1);
    }
    step(0.1);
    EXPECT_EQ(tweener.activeCount(), 0);
}

TEST_F(Control, TweensFinishingTogetherCompleteInCreationOrder) {
    std::vector<int> order;
    const double durations[] = {0.9, 0.3, 0.6, 0.1};
    for (int i = 0; i < 4; ++i)
        tweener.value(0.f, 1.f, durations[i], [](float) {}).onComplete([&order, i] {
            order.push_back(i);
        });
    tweener.delayedCall(0.5, [&] { order.push_back(4); });
    // One step passes the end of all five. Sorted by due time, number 3 at 0.1 s would come first,
    // but creation order decides.
    step(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(Control, TimeScaleStopsGameTweensButNotRealTimeOnes) {
    Clock clock;
    bool racksGivenBack = false;
    tweener.delayedCall(0.21, [&] { racksGivenBack = true; }).ignoreTimeScale();
    slide();
    clock.setTimeScale(0);
    // Seven frames make 0.233 s of real time, just past the 0.21 s call, while game time stands
    // still.
    for (int frame = 0; frame < 7; ++frame) {
        clock.advance(1.0 / 30);
        tweener.update(clock);
    }
    EXPECT_TRUE(racksGivenBack);
    EXPECT_FLOAT_EQ(x(), 0);
    clock.setTimeScale(0.5);
    // One real second at scale 0.5 is half a second of game time, so the slide is half done.
    clock.advance(1);
    tweener.update(clock);
    EXPECT_FLOAT_EQ(x(), 50);
}

// The frame after a still spell of 0.5 s handles a message: what the message starts moves from
// then on, not from the frame before the spell.
TEST_F(Control, ATweenCountsFromWhenItWasMadeNotFromTheUpdateBefore) {
    double now = 0;
    tweener.setTimeSource([&now] { return now; });
    step(1.0 / 30);
    now = 0.5;
    bool called = false;
    slide();
    tweener.delayedCall(0.11, [&] { called = true; });
    now = 0.5 + 1.0 / 30;
    step(0.5 + 1.0 / 30 - 1.0 / 30);  // the spell's whole delta, the tweens 1/30 s of it
    EXPECT_FLOAT_EQ(x(), 100.f / 30);
    EXPECT_FALSE(called);
    for (int frame = 0; frame < 2; ++frame) {
        now += 1.0 / 30;
        step(1.0 / 30);
    }
    EXPECT_FLOAT_EQ(x(), 10);
    EXPECT_FALSE(called) << "0.11 s after it was made, not before";
    now += 1.0 / 30;
    step(1.0 / 30);
    EXPECT_TRUE(called);
}

// Made by a callback during an update, a tween moves by the whole delta of the next one.
TEST_F(Control, ATweenMadeByACallbackMovesInTheNextUpdate) {
    double now = 0;
    tweener.setTimeSource([&now] { return now; });
    float value = 0;
    tweener.delayedCall(0.1, [&] {
        tweener.value(0, 100, 1, [&value](float v) { value = v; }).ease(Ease::Linear);
    });
    now = 0.1;
    step(0.1);
    now = 0.35;
    step(0.25);
    EXPECT_FLOAT_EQ(value, 25);
}

// Made before the clock moved on (in the handler of an input event), a tween gets the update's
// share since then; a clock stopped by the time scale still stops it.
TEST_F(Control, TheFirstShareFollowsTheTimeScale) {
    double now = 10;
    tweener.setTimeSource([&now] { return now; });
    Clock clock;
    clock.setTimeScale(0.5);
    now = 10.4;
    slide();
    now = 10.5;
    clock.advance(0.5);
    tweener.update(clock);
    EXPECT_FLOAT_EQ(x(), 5) << "0.1 s of real time at half speed";
}

TEST_F(Control, KillAllStopsTheTweensOfOneNodeAndItsComponentsOnly) {
    auto other = std::make_shared<Node>("other");
    slide();
    tweener.scale(*node, 2.f, 1);
    tweener.scale(*other, 2.f, 1);
    int completions = 0;
    tweener.rotateZ(*node, 90, 1).onComplete([&] { ++completions; });
    // Counts the slide, the scale and the turn. Completing them also jumps the scale to its end
    // and runs the turn's callback.
    EXPECT_EQ(tweener.killAll(*node, true), 3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(node->localScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(tweener.activeCount(), 1);
    EXPECT_EQ(tweener.killAll(), 1);
    EXPECT_EQ(tweener.activeCount(), 0);
}

// The frame loop sleeps until the next of these while nothing it steps is seen.
TEST_F(Control, NextEventIsTheSoonestDelayEndOrCompletionAtTheTimeScale) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    EXPECT_EQ(tweener.secondsToNextEvent(1), kNever);

    tweener.localMoveX(*node, 5, 1).loops(-1);    // endless: once started, only ever moves
    EXPECT_EQ(tweener.secondsToNextEvent(1), 0);  // starts in the next update
    step(0.25);
    EXPECT_EQ(tweener.secondsToNextEvent(1), kNever);

    tweener.localMoveY(*node, 5, 2).delay(0.5).loops(2);
    EXPECT_NEAR(tweener.secondsToNextEvent(1), 0.5, 1e-9);  // its delay ends
    step(0.75);
    // The delay took 0.5 of the 0.75 s, so 0.25 of the 4 s for two loops is gone. At double speed
    // the remaining 3.75 s take 1.875 s.
    EXPECT_NEAR(tweener.secondsToNextEvent(1), 3.75, 1e-9);  // both loops done
    EXPECT_NEAR(tweener.secondsToNextEvent(2), 1.875, 1e-9);

    tweener.delayedCall(1, [] {});
    tweener.delayedCall(3, [] {}).ignoreTimeScale();
    step(0);
    // The result is in real seconds: the game-time call 1 s away takes 2 s at half speed, sooner
    // than the real-time call at 3 s.
    EXPECT_NEAR(tweener.secondsToNextEvent(0.5), 2, 1e-9);
    // At a time scale of 0 only the real-time call will come.
    EXPECT_NEAR(tweener.secondsToNextEvent(0), 3, 1e-9);

    // Due in 0.1 s, but paused, so it must not shorten the wait; the call 1 s away stays next.
    Tween& paused = tweener.delayedCall(0.1, [] {});
    paused.rewind();
    EXPECT_NEAR(tweener.secondsToNextEvent(1), 1, 1e-9);
}

}  // namespace
}  // namespace okey
