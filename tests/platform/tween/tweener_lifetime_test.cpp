/*
 * Checks that tweens, their handles and their callbacks cope with each other's ends. Targets are
 * freed in mid-flight, a tweener dies before a handle to it, and callbacks kill, restart or create
 * tweens while an update is walking through them. The last tests let callbacks throw: a failure
 * goes to a handler if one is set, otherwise it is raised when the outermost call returns. In both
 * cases the other tweens still get their turn.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/tween/tween_fixture.h"

namespace okey {
namespace {

using Lifetime = TweenTest;

TEST_F(Lifetime, ATweenOnAFreedNodeEndsQuietlyAndItsHandleStaysSafe) {
    int updates = 0, completions = 0;
    auto h = tweener.localMove(*node, {100, 0, 0}, 1)
                 .onUpdate([&] { ++updates; })
                 .onComplete([&] { ++completions; })
                 .handle();
    step(0.5);
    // The fixture holds the only owning pointer, so this frees the node. The tween must notice by
    // itself, which is why the update callback is counted once, for the step before.
    node.reset();
    step(0.1);
    EXPECT_FALSE(h.isActive());
    h.rewind();
    h.restart();
    h.kill(true);
    run(2);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweener.activeCount(), 0);
}

TEST_F(Lifetime, AHandleOutlivesItsTweener) {
    TweenHandle h;
    EXPECT_FALSE(h.isActive());
    h.kill(true);
    {
        Tweener engine;
        bool completed = false;
        h = engine.localMove(*node, {1, 0, 0}, 1).onComplete([&] { completed = true; }).handle();
        EXPECT_TRUE(h.isActive());
    }
    EXPECT_FALSE(h.isActive());
    // The completion callback refers to a bool that went out of scope with the tweener, so it must
    // not run from here.
    h.kill(true);
    h.restart();
    EXPECT_EQ(h.elapsed(), 0);
    EXPECT_EQ(node->localPosition(), (Vec3{0, 0, 0}));
}

TEST_F(Lifetime, CallbacksMayKillTheirOwnTween) {
    struct Case {
        bool inUpdate;
        bool complete;
        const char* expected;
    };
    const Case cases[] = {
        {true, false, "update "},
        {true, true, "update complete "},
        {false, false, "start "},
        {false, true, "start complete "},
    };
    for (const auto& c : cases) {
        Tweener engine;
        std::string log;
        TweenHandle self;
        // Captures self by reference, because the handle is only assigned after the callbacks are
        // attached. That works since no callback runs before the first update.
        auto killSelf = [&] { self.kill(c.complete); };
        Tween& t = engine.localMove(*node, {100, 0, 0}, 1).onComplete([&] { log += "complete "; });
        if (c.inUpdate)
            t.onUpdate([&] {
                log += "update ";
                killSelf();
            });
        else
            t.onStart([&] {
                log += "start ";
                killSelf();
            });
        self = t.handle();
        node->setLocalPosition({0, 0, 0});
        // Runs for 1.33 s, past the tween's one second, so a tween that survived its kill would
        // add more to the log.
        for (int i = 0; i < 40; ++i) engine.update(1.0 / 30, 1.0 / 30);
        EXPECT_EQ(log, c.expected) << c.inUpdate << c.complete;
        EXPECT_FALSE(self.isActive());
        EXPECT_EQ(engine.activeCount(), 0);
    }
}

TEST_F(Lifetime, CallbacksMayKillOtherTweensEarlierOrLater) {
    auto first = std::make_shared<Node>("first");
    auto last = std::make_shared<Node>("last");
    TweenHandle earlier = tweener.localMove(*first, {10, 0, 0}, 1).ease(Ease::Linear).handle();
    TweenHandle later;
    // Created between the two moves, so in the update where it comes due the first has already
    // moved and the last has not. That leaves 5 after two steps for one and 2.5 after a single
    // step for the other.
    tweener.delayedCall(0.5, [&] {
        earlier.kill();
        later.kill();
    });
    later = tweener.localMove(*last, {10, 0, 0}, 1).ease(Ease::Linear).handle();
    step(0.25);
    step(0.25);
    EXPECT_FLOAT_EQ(first->localPosition().x, 5);    // moved before the call in the same update
    EXPECT_FLOAT_EQ(last->localPosition().x, 2.5f);  // killed before its turn
    run(1);
    EXPECT_FALSE(earlier.isActive());
    EXPECT_FALSE(later.isActive());
    EXPECT_EQ(tweener.activeCount(), 0);
}

TEST_F(Lifetime, TweensStartedByCallbacksMoveFromTheNextUpdate) {
    node->setLocalPosition({0, 0, 0});
    int chained = 0;
    // A named std::function, so the callback can pass itself on. The rounds move to 0, 10 and 20,
    // and the third completion starts nothing more.
    std::function<void()> again = [&] {
        if (++chained < 3) tweener.localMoveX(*node, chained * 10.f, 0.5).onComplete(again);
    };
    tweener.localMoveX(*node, 0, 0.5).onComplete(again);
    step(0.5);
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(tweener.activeCount(), 1);
    // The move to 10 was created during this update and must not use any of its time.
    EXPECT_EQ(node->localPosition().x, 0);
    step(0.5);
    EXPECT_EQ(node->localPosition().x, 10);
    step(0.5);
    EXPECT_EQ(node->localPosition().x, 20);
    EXPECT_EQ(chained, 3);
    EXPECT_EQ(tweener.activeCount(), 0);
}

// An effect that starts over from its completion while it is still shown.
TEST_F(Lifetime, RestartFromTheOwnCompletionKeepsTheTweenAlive) {
    node->setLocalPosition({0, 0, 0});
    int rounds = 0;
    TweenHandle self;
    self = tweener.localMove(*node, {165, 272, 0}, 13)
               .ease(Ease::InSine)
               .loops(3)
               .onComplete([&] {
                   if (++rounds < 2) self.restart();
               })
               .handle();
    // Three loops of 13 s. The restart inside the completion puts the node back at its start, and
    // the update must not then remove the tween as ended.
    run(39);
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(self.isActive());
    EXPECT_EQ(node->localPosition(), (Vec3{0, 0, 0}));
    run(39);
    EXPECT_EQ(rounds, 2);
    EXPECT_FALSE(self.isActive());
    EXPECT_EQ(node->localPosition(), (Vec3{165, 272, 0}));
}

// Freeing an ended tween's callbacks can run destructors that reach the tweener again.
TEST_F(Lifetime, CapturesFreedWithAnEndedTweenMayCallTheTweener) {
    struct KillsOnDestruction {
        KillsOnDestruction(Tweener& t, Node& n) : tweener(t), node(n) {}
        Tweener& tweener;
        Node& node;
        ~KillsOnDestruction() {
            // Kill first, then create: the other way round the new scale would be killed too.
            tweener.killAll(node);
            tweener.scale(node, 2.f, 1);
        }
    };
    auto guard = std::make_shared<KillsOnDestruction>(tweener, *node);
    tweener.localMove(*node, {1, 0, 0}, 0.1).onComplete([guard] {});
    tweener.rotateZ(*node, 90, 5);
    // From here the completion callback holds the last reference, so the destructor runs when the
    // tweener frees the ended move.
    guard.reset();
    step(0.1);
    EXPECT_EQ(tweener.activeCount(), 1);  // the turn was killed, the new scale runs
    step(1);
    EXPECT_EQ(node->localScale(), (Vec3{2, 2, 2}));
}

TEST_F(Lifetime, AThrowingCallbackDoesNotStopTheOthers) {
    auto other = std::make_shared<Node>("other");
    tweener.delayedCall(0.1, [] { throw std::runtime_error("boom"); });
    tweener.localMove(*other, {10, 0, 0}, 0.2).ease(Ease::Linear);
    EXPECT_THROW(step(0.1), std::runtime_error);
    // The move was created after the throwing call, yet it made its half of the way in the same
    // update. The failed call itself is gone, so one tween remains.
    EXPECT_FLOAT_EQ(other->localPosition().x, 5);
    EXPECT_EQ(tweener.activeCount(), 1);
    step(0.1);
    EXPECT_FLOAT_EQ(other->localPosition().x, 10);
}

TEST_F(Lifetime, FailingCallbacksAreReportedAndEveryTweenRunsItsCourse) {
    std::vector<std::string> reported;
    tweener.failures().setHandler([&](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            reported.push_back(e.what());
        }
    });
    auto moving = tweener.localMove(*node, {10, 0, 0}, 0.2)
                      .ease(Ease::Linear)
                      .onUpdate([] { throw std::runtime_error("update"); })
                      .onComplete([] { throw std::runtime_error("complete"); })
                      .handle();
    tweener.delayedCall(0.1, [] { throw std::logic_error("call"); });
    float set = 0;
    tweener.value(0.f, 1.f, 0.1, [&](float v) {
        set = v;
        throw std::runtime_error("setter");
    });
    step(0.1);
    // Reports come in creation order. The throwing update callback does not end its move, which
    // goes on to 10 in the next step.
    EXPECT_EQ(reported, (std::vector<std::string>{"update", "call", "setter"}));
    EXPECT_FLOAT_EQ(node->localPosition().x, 5);
    EXPECT_FLOAT_EQ(set, 1);
    step(0.1);
    EXPECT_FLOAT_EQ(node->localPosition().x, 10);
    EXPECT_FALSE(moving.isActive()) << "a completion that throws still ends its tween";
    EXPECT_EQ(tweener.activeCount(), 0);

    reported.clear();
    auto killed =
        tweener.scale(*node, 2.f, 1).onComplete([] { throw std::runtime_error("kill"); }).handle();
    // A kill outside an update reports its failure to the same handler, and the jump to the end
    // still takes place.
    killed.kill(true);
    EXPECT_EQ(reported, (std::vector<std::string>{"kill"}));
    EXPECT_EQ(node->localScale(), (Vec3{2, 2, 2}));
}

// Without a handler a failure is raised once the engine's outermost call is done, never into a
// callback that happens to call the engine.
TEST_F(Lifetime, WithoutAHandlerTheFirstFailureIsRaisedAtTheEnd) {
    auto other = std::make_shared<Node>("other");
    auto victim = tweener.rotateZ(*other, 90, 5).handle();
    bool laterRanToItsEnd = false;
    tweener.delayedCall(0.1, [] { throw std::runtime_error("first"); });
    tweener.delayedCall(0.1, [&] {
        // At this point the first failure is already pending. This nested call must not raise it,
        // or the line after it would be skipped.
        victim.kill(true);
        laterRanToItsEnd = true;
    });
    EXPECT_THROW(step(0.1), std::runtime_error);
    EXPECT_TRUE(laterRanToItsEnd);
    EXPECT_FALSE(victim.isActive());

    auto h =
        tweener.scale(*node, 2.f, 1).onComplete([] { throw std::runtime_error("kill"); }).handle();
    // Called from outside any callback, the kill is itself the outermost call, so it raises the
    // failure.
    EXPECT_THROW(h.kill(true), std::runtime_error);
    EXPECT_FALSE(h.isActive());
    EXPECT_NO_THROW(step(0.1)) << "raised once only";
}

TEST_F(Lifetime, UpdateFromACallbackIsRefused) {
    tweener.delayedCall(0, [&] { tweener.update(0, 0); });
    // The nested update's refusal is thrown inside a callback and so reaches the test as that
    // callback's failure.
    EXPECT_THROW(step(0), std::logic_error);
    step(0);  // the engine is usable again
}

}  // namespace
}  // namespace okey
