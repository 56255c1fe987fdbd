#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/dispatch/outgoing.h"
#include "tests/game/core/controller_fixture.h"
#include "tests/platform/scene/scene_fixture.h"

// A callback of the UI thread that throws is told to the server as {"hata":...}, like a frame
// that failed, and the game goes on with the next frame.
namespace okey::test {
namespace {

struct Grab : Component, BeginDragHandler, DragHandler, EndDragHandler {
    std::unique_ptr<Component> clone() const override { return std::make_unique<Grab>(); }
    void onBeginDrag(PointerEvent&) override {}
    void onDrag(PointerEvent&) override {}
    void onEndDrag(PointerEvent&) override { ++ended; }
    int ended = 0;
};

struct RefusingDrop : Component, DropHandler {
    std::unique_ptr<Component> clone() const override { return std::make_unique<RefusingDrop>(); }
    void onDrop(PointerEvent&) override { throw std::runtime_error("the drop went wrong"); }
};

class CallbackFailureReport : public ControllerTest {
  protected:
    CallbackFailureReport() {
        started();
        goOnline();
    }
};

TEST_F(CallbackFailureReport, AThrowingDropIsReportedAndTheDragEnds) {
    // On top of everything the layout shows, so the pointer reaches them first.
    auto& grab = box(scene.root(), "Grabbed", {-600, 0}).add<Grab>();
    box(scene.root(), "Refusing", {600, 0}).add<RefusingDrop>();
    auto& ev = scene.events();
    ev.pointerDown({-600, 0}, 1);
    ev.pointerMove({0, 0});
    ev.pointerMove({600, 0});
    EXPECT_NO_THROW(ev.pointerUp({600, 0}));
    EXPECT_EQ(sent(),
              (std::vector<std::string>{wire::hata("std::runtime_error: the drop went wrong")}));
    EXPECT_EQ(grab.ended, 1);
    EXPECT_FALSE(ev.pointerPressed());
}

TEST_F(CallbackFailureReport, AThrowingTweenIsReportedAndTheNextFrameRuns) {
    Node& moved = box(scene.root(), "Moved", {0, 0});
    tweener.localMove(moved, {90, 0, 0}, 0.1).ease(Ease::Linear).onComplete([] {
        throw std::logic_error("the completion went wrong");
    });
    bool later = false;
    tweener.delayedCall(0.2, [&] { later = true; });
    for (int frame = 0; frame < 9; ++frame) EXPECT_NO_THROW(loopFrame());
    EXPECT_EQ(
        sent(),
        (std::vector<std::string>{wire::hata("std::logic_error: the completion went wrong")}));
    EXPECT_FLOAT_EQ(moved.localPosition().x, 90);
    EXPECT_TRUE(later) << "the tweens after the failure still ran";
}

// A callback that throws in every frame is told once: reports at the frame rate would be cut off
// as a flood. Another failure is told again.
TEST_F(CallbackFailureReport, AFailureRepeatedInEveryFrameIsReportedOnce) {
    Node& moved = box(scene.root(), "Moved", {0, 0});
    tweener.localMove(moved, {90, 0, 0}, 1).onUpdate([] { throw std::runtime_error("again"); });
    for (int frame = 0; frame < 10; ++frame) loopFrame();
    tweener.delayedCall(0, [] { throw std::runtime_error("other"); });
    loopFrame();
    EXPECT_EQ(sent(), (std::vector<std::string>{wire::hata("std::runtime_error: again"),
                                                wire::hata("std::runtime_error: other")}));
}

TEST_F(CallbackFailureReport, TheEnginesStopReportingWithTheController) {
    game.reset();
    tweener.delayedCall(0, [] { throw std::runtime_error("after the game"); });
    EXPECT_THROW(tweener.update(0, 0), std::runtime_error);
}

}  // namespace
}  // namespace okey::test
