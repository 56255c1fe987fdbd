/*
 * Drives a CommandExecutor against a small scene and checks which answers come, in what order and
 * after which frame. The fixture is itself the AutomationHost: it hands out the scene and a clock
 * that the tests move by hand, and it notes the keys, screenshots and quit that are asked of it. A
 * test submits lines, calls frame() to advance the clock and step the executor, then reads the
 * answers, which gather in one list in the order they were given. A recorder on the tile shows
 * what the pointer commands did to the node under them.
 */
#include "app/automation/command_executor.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "platform/scene/image.h"
#include "platform/scene/pointer_events.h"
#include "platform/scene/scene.h"

namespace okey::automation {
namespace {

// Notes what a dragged tile would see.
class DragRecorder : public Component,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler,
                     public PointerClickHandler {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<DragRecorder>(*this);
    }
    void onBeginDrag(PointerEvent&) override { ++begins; }
    void onDrag(PointerEvent&) override { ++drags; }
    void onEndDrag(PointerEvent& e) override {
        ++ends;
        // The target is read at the moment of the drop; a drop on nothing leaves an empty name.
        droppedOn = e.currentRaycast.get() ? e.currentRaycast->name() : "";
    }
    void onPointerClick(PointerEvent& e) override { clicks.push_back(e.clickCount); }
    int begins = 0, drags = 0, ends = 0;
    std::string droppedOn;
    std::vector<int> clicks;
};

class CommandExecutorTest : public ::testing::Test, public AutomationHost {
  protected:
    CommandExecutorTest() {
        // The boxes are 80 wide and their positions 600 apart, so they cannot overlap and a hit is
        // never ambiguous.
        Node& tile = box("Tile(7)", {-300, 0});
        recorder = &tile.add<DragRecorder>();
        box("Put (2)", {300, 0});
    }
    Node& box(const char* name, Vec2 at) {
        Node& n = m_scene.root().addChild(name);
        n.setSize({80, 110});
        n.setLocalPosition({at.x, at.y, 0});
        n.add<Image>();
        return n;
    }
    Scene& scene() override { return m_scene; }
    double now() const override { return m_time; }
    bool saveScreenshot(const std::string& file, std::string&) override {
        shots.push_back(file);
        return true;
    }
    void requestQuit() override { quitAsked = true; }
    bool pressKey(const std::string& name, KeyModifiers modifiers, std::string& error) override {
        if (name == "Nope") {
            error = "key: no key named Nope";
            return false;
        }
        // Only Shift is written in front of the name; Ctrl and Alt leave no trace in this record.
        keys.push_back((modifiers.shift ? "Shift+" : "") + name);
        return true;
    }
    std::vector<std::string> keys;

    // One frame: time moves on, then the executor runs.
    void frame(double dt = 1.0 / 30) {
        m_time += dt;
        executor.step();
    }
    // Needs at least one answer, and the latest must be a JSON object: as_object() throws on any
    // other kind.
    boost::json::object last() { return boost::json::parse(answers.back()).as_object(); }

    Scene m_scene;
    double m_time = 10;
    std::vector<std::string> answers;
    std::vector<std::string> shots;
    bool quitAsked = false;
    // Points at the component on the tile, so it is good only as long as that node lives in
    // m_scene.
    DragRecorder* recorder = nullptr;
    // Declared last, so it is built after the scene, the clock and the lists that its host and
    // callback use, and destroyed before them.
    CommandExecutor executor{*this, [this](const std::string& a) { answers.push_back(a); }};
};

TEST_F(CommandExecutorTest, DragMovesOverFramesAndDropsOnTheTarget) {
    executor.submit("drag Tile(7) \"Put (2)\"");
    executor.submit("dump Tile(7)");
    frame();
    EXPECT_TRUE(answers.empty());  // the drag holds the queue
    EXPECT_TRUE(executor.busy());
    // With the frame above this makes kDragSteps + 1 frames, enough for the drag to end and for
    // the dump queued behind it to answer too.
    for (int i = 0; i < CommandExecutor::kDragSteps; ++i) frame();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(boost::json::parse(answers[0]).at("hit"), "Canvas/Put (2)");
    EXPECT_EQ(recorder->begins, 1);
    EXPECT_GE(recorder->drags, CommandExecutor::kDragSteps - 1);
    EXPECT_EQ(recorder->ends, 1);
    EXPECT_EQ(recorder->droppedOn, "Put (2)");
    // Letting go over another node ends the drag without counting as a click on the tile.
    EXPECT_TRUE(recorder->clicks.empty());
    EXPECT_FALSE(executor.busy());
}

TEST_F(CommandExecutorTest, ClicksCountAndWaitAnswersOnTime) {
    executor.submit("doubleclick Tile(7)");
    frame();
    // Both clicks fall into one frame, with the count rising from 1 to 2.
    EXPECT_EQ(recorder->clicks, (std::vector<int>{1, 2}));

    executor.submit("wait 0.5");
    frame();
    for (int i = 0; i < 14; ++i) frame();  // 0.47 s on
    // The one answer is the double click's; the wait is still running.
    EXPECT_EQ(answers.size(), 1u);
    // Two frames, not one: 15 steps of 1/30 come to 0.5 only up to rounding and may fall just
    // short, while 16 make 0.53.
    frame();
    frame();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], "{\"ok\":true}");
}

TEST_F(CommandExecutorTest, PressMoveReleaseAndTheRest) {
    executor.submit("press Tile(7)");
    executor.submit("move 0 0");
    // Off by 10 on each axis from Put (2) at 300, 0, so well inside its 80 by 110 box; the release
    // drops there.
    executor.submit("move 290 10");
    executor.submit("release");
    executor.submit("screenshot /tmp/a.png");
    executor.submit("quit");
    executor.submit("dump");  // after quit: never run
    // A single frame runs the whole queue, since none of these commands holds it as a drag or a
    // wait does.
    frame();
    EXPECT_EQ(recorder->ends, 1);
    EXPECT_EQ(recorder->droppedOn, "Put (2)");
    EXPECT_EQ(shots, (std::vector<std::string>{"/tmp/a.png"}));
    EXPECT_TRUE(quitAsked);
    // Seven lines went in and six answers came out: the quit answers, the dump behind it does not.
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_EQ(last().at("ok"), true);
}

// The frame command answers only after the frame that the commands before it changed has been
// drawn, with the node's place as drawn; commands behind it wait for that frame.
TEST_F(CommandExecutorTest, FrameAnswersOnceTheFrameIsOnTheScreen) {
    Node& tile = *m_scene.root().find("Tile(7)");
    executor.submit("frame Tile(7)");
    executor.submit("dump Tile(7)");
    frame();
    EXPECT_TRUE(answers.empty()) << "not before the frame went to the screen";
    EXPECT_TRUE(executor.busy());
    tile.setLocalPosition({12, -4, 0});  // what the frame's update does
    // The tile stood at -300, 0 when the command ran. The answer gives 12, -4, so the place is
    // read here and not in step().
    executor.frameEnded(true, 41);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], R"({"ok":true,"drawn":true,"frame":41,"world":[12,-4]})");
    frame();
    EXPECT_EQ(answers.size(), 2u) << "the dump ran in the next frame";

    executor.submit("frame");
    frame();
    // A frame that was not drawn still answers, so the queue is not held up; without a path the
    // answer has no "world".
    executor.frameEnded(false, 41);
    EXPECT_EQ(answers.back(), R"({"ok":true,"drawn":false,"frame":41})");

    executor.frameEnded(true, 42);  // nothing waits: no answer
    EXPECT_EQ(answers.size(), 3u);
    // An unknown node is refused within step() itself, without waiting for frameEnded().
    executor.submit("frame Nowhere");
    frame();
    EXPECT_TRUE(last().contains("error"));
    EXPECT_FALSE(executor.busy());
}

TEST_F(CommandExecutorTest, KeysGoToTheProgramWithTheirModifiers) {
    executor.submit("key Shift+Left");
    // The host's refusal becomes this command's answer, and the queue goes on to the next key.
    executor.submit("key Nope");
    executor.submit("key Return");
    frame();
    EXPECT_EQ(keys, (std::vector<std::string>{"Shift+Left", "Return"}));
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], R"({"ok":true})");
    EXPECT_EQ(answers[1], R"({"error":"key: no key named Nope"})");
}

}  // namespace
}  // namespace okey::automation
