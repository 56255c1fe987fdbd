/*
 * Drives a scene's event system with hand-made pointer, key and text input and checks which
 * handlers run, in what order and with what data. Presses carry their own times in seconds, so
 * click counting depends on the numbers in the test and not on a real clock. Many tests attach a
 * recorder that writes one line per event, naming the receiving node and, after the @, the node
 * under the pointer, and compare the whole log. The drag tests share a small rack scene; the
 * others build their own. The later tests cover hover, nodes destroyed by their own handlers,
 * selection and keyboard focus.
 */
#include "platform/scene/event_system.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/input_field.h"
#include "platform/scene/label.h"
#include "platform/scene/scroll_view.h"
#include "tests/platform/scene/scene_fixture.h"

namespace okey {
namespace {

using test::box;
using test::Recorder;
using Log = std::vector<std::string>;

// A tile that counts clicks the way the rack does: a double tap discards and starts the count
// afresh.
struct TapCounter : Component, PointerDownHandler {
    // The click count each press arrived with, stored before any reset below.
    std::vector<int> counts;
    bool resetOnDouble = false;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<TapCounter>(*this);
    }
    void onPointerDown(PointerEvent& e) override {
        counts.push_back(e.clickCount);
        // The event is passed by reference, so writing 0 here reaches the event system, which
        // counts the next press on from that value.
        if (resetOnDouble && e.clickCount >= 2) e.clickCount = 0;
    }
};

TEST(ClickCount, CountsQuickNearPressesOnTheSameNode) {
    struct Press {
        const char* node;
        Vec2 at;
        double time;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::vector<int> countsOnA;
    };
    // A press continues the count only if it is soon enough, near enough and on the same node as
    // the one before. Gaps of 0.2 s still count while 0.35 s does not; the "too far" presses are
    // 80 units apart though both land on "a"; and a press on "b" breaks the series even though the
    // two on "a" are 0.2 s apart.
    const Case cases[] = {
        {"double tap", {{"a", {0, 0}, 1.0}, {"a", {2, 1}, 1.2}}, {1, 2}},
        {"triple tap", {{"a", {0, 0}, 1.0}, {"a", {0, 0}, 1.2}, {"a", {0, 0}, 1.4}}, {1, 2, 3}},
        {"too slow", {{"a", {0, 0}, 1.0}, {"a", {0, 0}, 1.35}}, {1, 1}},
        {"too far", {{"a", {-40, 0}, 1.0}, {"a", {40, 0}, 1.1}}, {1, 1}},
        {"other node between",
         {{"a", {0, 0}, 1.0}, {"b", {300, 0}, 1.1}, {"a", {0, 0}, 1.2}},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, since the times start at 1.0 again and a count left over from
        // the previous case would spoil the result.
        Scene scene;
        auto& a = box(scene.root(), "a", {0, 0}).add<TapCounter>();
        box(scene.root(), "b", {300, 0}).add<TapCounter>();
        for (const Press& p : c.presses) {
            scene.events().pointerDown(p.at, p.time);
            scene.events().pointerUp(p.at);
        }
        EXPECT_EQ(a.counts, c.countsOnA);
    }
}

TEST(ClickCount, HandlerCanResetTheCount) {
    Scene scene;
    auto& tile = box(scene.root(), "Tile(3)", {0, 0}).add<TapCounter>();
    tile.resetOnDouble = true;
    auto& ev = scene.events();
    // All four presses are 0.1 s apart, so without the reset they would count 1, 2, 3, 4.
    for (double t : {1.0, 1.1, 1.2, 1.3}) {
        ev.pointerDown({0, 0}, t);
        ev.pointerUp({0, 0});
    }
    // After the double tap the next quick press counts from nothing again.
    EXPECT_EQ(tile.counts, (std::vector<int>{1, 2, 1, 2}));
}

// A touch exists only between press and release, so the list is read before the second pointerUp;
// its tap count already includes the press being held.
TEST(ClickCount, TouchesReportTheTapCountWhilePressed) {
    Scene scene;
    box(scene.root(), "a", {0, 0}).add<TapCounter>();
    auto& ev = scene.events();
    EXPECT_TRUE(ev.touches().empty());
    ev.pointerDown({0, 0}, 1.0);
    ev.pointerUp({0, 0});
    ev.pointerDown({0, 0}, 1.1);
    ASSERT_EQ(ev.touches().size(), 1u);
    EXPECT_EQ(ev.touches()[0].tapCount, 2);
    EXPECT_TRUE(ev.pointerPressed());
    ev.pointerUp({0, 0});
    EXPECT_TRUE(ev.touches().empty());
}

TEST(ClickCount, TouchTapCountGoesOnWhateverTheHandlersDid) {
    Scene scene;
    auto& tile = box(scene.root(), "Tile(3)", {0, 0}).add<TapCounter>();
    tile.resetOnDouble = true;
    // A strip just below the tile, so that two taps a few units apart can land on different nodes.
    box(scene.root(), "Dizim", {0, -60}, {100, 20});
    auto& ev = scene.events();
    std::vector<int> taps;
    auto tap = [&](Vec2 at, double t) {
        ev.pointerDown(at, t);
        // Read between press and release, because the touch is gone after pointerUp; at(0) throws
        // if the press produced none.
        taps.push_back(ev.touches().at(0).tapCount);
        ev.pointerUp(at);
    };
    // The screen counts taps near one place, across the reset click count and across nodes.
    tap({0, 0}, 1.0);
    tap({0, 0}, 1.1);
    tap({0, 0}, 1.2);
    tap({0, -58}, 5.0);  // the first tap of a pair lands beside the tile
    tap({0, -45}, 5.1);
    // The tile saw four of the five presses. Its third counts 1 because of the reset, and its
    // fourth counts 1 because the press before it hit the strip. The touch count ignores both: it
    // goes on to 3, starts again after the long pause, and reaches 2 for the last pair, which is
    // 13 units and 0.1 s apart.
    EXPECT_EQ(tile.counts, (std::vector<int>{1, 2, 1, 1}));
    EXPECT_EQ(taps, (std::vector<int>{1, 2, 3, 1, 2}));
}

TEST(Release, TheLastReleaseTellsWhereAndOverWhat) {
    Scene scene;
    box(scene.root(), "Dizim", {300, 0});
    auto& ev = scene.events();
    EXPECT_EQ(ev.releaseCount(), 0);
    ev.pointerMove({0, 0});
    ev.pointerUp({0, 0});  // not pressed: no release
    EXPECT_EQ(ev.releaseCount(), 0);
    ev.pointerDown({0, 0}, 1);
    ev.pointerMove({300, 0});
    // Released slightly away from the last move, so the check below shows that the position comes
    // from the release itself.
    ev.pointerUp({302, 1});
    ev.pointerMove({-500, 0});  // moving on afterwards leaves the release as it was
    EXPECT_EQ(ev.releaseCount(), 1);
    EXPECT_EQ(ev.lastRelease().position, (Vec2{302, 1}));
    ASSERT_TRUE(ev.lastRelease().currentRaycast);
    EXPECT_EQ(ev.lastRelease().currentRaycast->name(), "Dizim");
}

// A rack holding a drop target on the right and the tile under test on the left, with a second
// target, itself a child node, above the rack. The recorder is attached first, so the log shows
// the tile's events in each test; the canvas group lets a test stop the tile from blocking hits.
class DragTest : public ::testing::Test {
  protected:
    DragTest() {
        Node& rack = box(scene.root(), "rack", {0, 0}, {1200, 300});
        box(rack, "Dizim", {300, 0});
        Node& put = box(scene.root(), "Put (2)", {0, 400});
        box(put, "spot", {0, 0}, {40, 40});
        tile = &box(rack, "Tile(9)", {-300, 0});
        tile->add<Recorder>(log);
        tile->add<CanvasGroup>();
    }
    Scene scene;
    Log log;
    Node* tile = nullptr;
};

TEST_F(DragTest, SmallMovesClickLargerOnesDrag) {
    auto& ev = scene.events();
    // The move is 5 across and 3 up, under 6 units in all, so the release still makes a click; the
    // 20 unit move in SequenceOrder starts a drag.
    ev.pointerDown({-300, 0}, 0);
    ev.pointerMove({-295, 3});  // under the threshold
    ev.pointerUp({-295, 3});
    EXPECT_EQ(log, (Log{"enter Tile(9)@Tile(9)", "down Tile(9)@Tile(9) x1", "up Tile(9)@Tile(9)",
                        "click Tile(9)@Tile(9)"}));
}

TEST_F(DragTest, EndDragReportsWhatLiesUnderThePointer) {
    auto& ev = scene.events();
    // The tile follows the pointer and stops blocking hits, as the rack's drag does.
    struct Follow : Component, BeginDragHandler, DragHandler, EndDragHandler {
        std::unique_ptr<Component> clone() const override { return std::make_unique<Follow>(); }
        void onBeginDrag(PointerEvent&) override {
            // While the tile follows the pointer it would itself be the topmost hit. With blocking
            // off, the raycast finds what lies beneath; blocking must come back at the end, or the
            // next case's press would miss the tile.
            node()->get<CanvasGroup>()->setBlocksRaycasts(false);
        }
        void onDrag(PointerEvent& e) override {
            node()->setPosition({e.position.x, e.position.y, 0});
        }
        void onEndDrag(PointerEvent&) override {
            node()->get<CanvasGroup>()->setBlocksRaycasts(true);
        }
    };
    tile->add<Follow>();
    struct Case {
        Vec2 dropAt;
        const char* under;
    };
    double time = 0;
    // The cases cover a sibling in the rack, a child of another node, empty space, and the bare
    // rack, which is the tile's own parent.
    for (const Case& c : {Case{{300, 0}, "Dizim"}, Case{{5, 405}, "spot"},
                          Case{{900, 500}, "nothing"}, Case{{-100, 100}, "rack"}}) {
        SCOPED_TRACE(c.under);
        // The previous case left the tile where it was dropped, so it goes back to where the next
        // press expects it.
        tile->setPosition({-300, 0, 0});
        // Ten seconds between presses keep one case from counting as a double click of the last.
        ev.pointerDown({-300, 0}, time += 10);
        // Cleared after the press, so the first entry left to check is the start of the drag.
        log.clear();
        ev.pointerMove({-250, 0});
        ev.pointerMove(c.dropAt);
        ev.pointerUp(c.dropAt);
        ASSERT_GE(log.size(), 4u);
        EXPECT_EQ(log[0], "begin Tile(9)@Tile(9)");
        // Over empty space the hit is null, which the recorder writes as "-" before "over" and as
        // "nothing" after it.
        EXPECT_EQ(log.back(), std::string("end Tile(9)@") +
                                  (std::string(c.under) == "nothing" ? "-" : c.under) + " over " +
                                  c.under);
        EXPECT_EQ(std::count(log.begin(), log.end(), "click Tile(9)@Tile(9)"), 0);
        // The tile ends exactly at the drop point, so the last move was delivered as a drag before
        // the release.
        EXPECT_EQ(tile->position(), (Vec3{c.dropAt.x, c.dropAt.y, 0}));
    }
}

TEST_F(DragTest, SequenceOrder) {
    auto& ev = scene.events();
    ev.pointerDown({-300, 0}, 0);
    ev.pointerMove({-280, 0});
    ev.pointerMove({-260, 0});
    ev.pointerUp({-260, 0});
    // The move that crosses the threshold delivers both the begin and the first drag. On release,
    // up comes before end, and there is no click even though the pointer is still over the tile.
    EXPECT_EQ(log, (Log{"enter Tile(9)@Tile(9)", "down Tile(9)@Tile(9) x1", "begin Tile(9)@Tile(9)",
                        "drag Tile(9)@Tile(9)", "drag Tile(9)@Tile(9)", "up Tile(9)@Tile(9)",
                        "end Tile(9)@Tile(9) over Tile(9)"}));
}

// A drop handler that throws: the other handlers of the release still run and the drag ends, so
// the next press starts clean. With a handler the failure goes there; without one the release
// raises it once it is done.
TEST_F(DragTest, AThrowingDropHandlerLeavesTheEventWhole) {
    struct Drop : Component, DropHandler {
        Log* log = nullptr;
        bool throws = false;
        std::unique_ptr<Component> clone() const override { return std::make_unique<Drop>(*this); }
        void onDrop(PointerEvent& e) override {
            // The throw comes before the log is used, so the throwing copy can keep its null log.
            if (throws) throw std::runtime_error("drop on " + e.hit->name());
            log->push_back("drop " + node()->name());
        }
    };
    Node& slot = *scene.root().find("Dizim");
    // The throwing handler is added ahead of the logging one on the same node, so "drop Dizim" in
    // the log proves that the second still ran after the first failed.
    slot.add<Drop>().throws = true;
    slot.add<Drop>().log = &log;
    auto& ev = scene.events();
    for (const bool handled : {true, false}) {
        SCOPED_TRACE(handled ? "with a handler" : "without one");
        std::vector<std::string> reported;
        if (handled) {
            ev.failures().setHandler([&](std::exception_ptr failure) {
                try {
                    // An exception_ptr can't be read directly; rethrowing it is the way to get at
                    // its message.
                    std::rethrow_exception(failure);
                } catch (const std::exception& e) {
                    reported.push_back(e.what());
                }
            });
        } else {
            ev.failures().setHandler({});
        }
        // The four presses of the two rounds fall at 10, 15, 20 and 25 seconds, far enough apart
        // for each to count as a single click.
        ev.pointerDown({-300, 0}, handled ? 10 : 20);
        ev.pointerMove({300, 0});
        log.clear();
        if (handled) {
            ev.pointerUp({300, 0});
            EXPECT_EQ(reported, (std::vector<std::string>{"drop on Dizim"}));
        } else {
            EXPECT_THROW(ev.pointerUp({300, 0}), std::runtime_error);
        }
        // Nothing moves the tile in this test, so the hit is the slot under the pointer, while up
        // and end still go to the tile that was pressed. The drop falls between them.
        EXPECT_EQ(log, (Log{"up Tile(9)@Dizim", "drop Dizim", "end Tile(9)@Dizim over Dizim"}));
        EXPECT_FALSE(ev.pointerPressed());
        EXPECT_FALSE(ev.currentEvent().dragging);

        log.clear();
        ev.pointerDown({-300, 0}, handled ? 15 : 25);
        ev.pointerUp({-300, 0});
        // The enter shows that hover was still tracked through the failed release: the pointer was
        // last over the slot and now comes back to the tile.
        EXPECT_EQ(log, (Log{"enter Tile(9)@Tile(9)", "down Tile(9)@Tile(9) x1",
                            "up Tile(9)@Tile(9)", "click Tile(9)@Tile(9)"}));
    }
}

TEST(Drag, ButtonInsideAScrollViewLetsGoWhenTheListIsDragged) {
    Scene scene;
    std::vector<std::string> clicked;
    Node& view = box(scene.root(), "view", {0, 0}, {300, 300});
    auto& scroll = view.add<ScrollView>();
    Node& content = view.addChild("content");
    content.setSize({300, 900});
    // The pivot is at the top edge and sits at y 150, the top of the 300 high view. Row i is
    // centred 50 + 100 * i below it, so row0 starts at y 100 and row1 at y 0.
    content.setPivot({0.5f, 1});
    content.setLocalPosition({0, 150, 0});
    scroll.setContent(&content);
    for (int i = 0; i < 9; ++i) {
        Node& row = box(content, "row" + std::to_string(i), {0, -50.f - 100.f * i}, {300, 100});
        // The index is captured by value because the listener runs after the loop has ended.
        row.add<Button>().onClick.addListener(
            [&clicked, i] { clicked.push_back("row" + std::to_string(i)); });
    }
    auto& ev = scene.events();

    ev.pointerDown({0, 100}, 0);
    ev.pointerMove({0, 140});
    ev.pointerMove({0, 200});
    ev.pointerUp({0, 200});
    EXPECT_TRUE(clicked.empty());
    EXPECT_FLOAT_EQ(content.localPosition().y, 250);  // the list followed the finger up by 100

    // The same point now hits another row: with the content at 250, row1 is centred at 250 - 150 =
    // 100. The click also shows that the buttons work again after a drag.
    ev.pointerDown({0, 100}, 5);
    ev.pointerUp({0, 100});
    EXPECT_EQ(clicked, (std::vector<std::string>{"row1"}));
}

TEST(Hover, EnterAndExitFollowThePointerAndNewNodes) {
    Scene scene;
    Log log;
    Node& a = box(scene.root(), "a", {0, 0});
    a.add<Recorder>(log);
    auto& ev = scene.events();
    ev.pointerMove({0, 0});
    ev.pointerMove({300, 0});
    // On exit the pointer is over nothing, hence the "-".
    EXPECT_EQ(log, (Log{"enter a@a", "exit a@-"}));

    // A tile created under a resting pointer gets its enter on the next frame.
    log.clear();
    Node& pulled = box(scene.root(), "Tile(PulledTile)", {300, 0});
    pulled.add<Recorder>(log);
    ev.refreshHover();
    // The second refresh must add nothing: a node already entered gets no further enter.
    ev.refreshHover();
    EXPECT_EQ(log, (Log{"enter Tile(PulledTile)@Tile(PulledTile)"}));
}

TEST(Events, DestroyingTheNodeInItsOwnHandlerIsSafe) {
    Scene scene;
    struct SelfDestruct : Component, PointerDownHandler, PointerClickHandler {
        std::unique_ptr<Component> clone() const override {
            return std::make_unique<SelfDestruct>();
        }
        void onPointerDown(PointerEvent&) override { node()->scene()->destroy(*node()); }
        void onPointerClick(PointerEvent&) override { FAIL() << "clicked a destroyed node"; }
    };
    Node& n = box(scene.root(), "n", {0, 0});
    // Two copies on one node, so the first one to run destroys the node while another handler for
    // the same press is still attached to it.
    n.add<SelfDestruct>();
    n.add<SelfDestruct>();
    auto& ev = scene.events();
    ev.pointerDown({0, 0}, 0);
    // Far enough to start a drag, so the move and the release both have to cope with a pressed
    // node that was destroyed.
    ev.pointerMove({50, 0});
    ev.pointerUp({50, 0});
    scene.collectGarbage();
    EXPECT_EQ(scene.root().childCount(), 0);
    // Pressing the same spot once the node has been collected shows that no stale target is used.
    ev.pointerDown({0, 0}, 1);
    ev.pointerUp({0, 0});
}

TEST(Selection, PressSelectsAndFocusLossEndsEditing) {
    Scene scene;
    Node& field = box(scene.root(), "InputFieldChat", {0, 0}, {400, 60});
    auto& input = field.add<InputField>();
    std::vector<std::string> ended;
    input.onEndEdit.addListener([&ended](const std::string& t) { ended.push_back(t); });
    Node& send = box(scene.root(), "Send", {0, 300});
    send.add<Button>();
    box(scene.root(), "background", {0, -300});
    auto& ev = scene.events();
    std::vector<Key> keys;
    ev.onKey.addListener([&keys](KeyPress k) { keys.push_back(k.key); });

    ev.pointerDown({0, 0}, 0);
    ev.pointerUp({0, 0});
    EXPECT_EQ(ev.selectedElement(), &field);
    EXPECT_EQ(ev.focusedInput(), &input);
    ev.textInput("Selam");
    ev.key(Key::Left);
    ev.key(Key::S);  // typed as the letter it is, never played
    ev.key(Key::Up);
    ev.key(Key::Escape);  // ends the edit, and nothing more
    ev.key(Key::Back);
    // Left, S, Up and Escape were taken by the focused field. Back reaches onKey because Escape
    // had already ended the edit.
    EXPECT_EQ(keys, (std::vector<Key>{Key::Back}));
    EXPECT_EQ(ev.focusedInput(), nullptr);
    input.focus();

    ev.pointerDown({0, 300}, 1);  // pressing the button moves the selection to it
    EXPECT_EQ(ev.selectedElement(), &send);
    // One entry from Escape and one from losing the focus to the button; the second edit is
    // reported although its text did not change. This is checked before the release, so the press
    // alone moves the selection.
    EXPECT_EQ(ended, (std::vector<std::string>{"Selam", "Selam"}));
    ev.pointerUp({0, 300});

    // No field has the focus now, so the text goes nowhere.
    ev.textInput("lost");
    EXPECT_EQ(input.text(), "Selam");
    ev.pointerDown({0, -300}, 2);  // nothing selectable: selection cleared
    EXPECT_EQ(ev.selectedElement(), nullptr);
}

// Tab walks the fields that can take the focus in draw order and wraps; Shift+Tab walks back. A
// hidden field or one that cannot be used is passed over; keys with no field go to onKey.
TEST(EventSystemTest, TabMovesTheFocusBetweenTheFieldsThatCanTakeIt) {
    Scene scene;
    InputField& name = box(scene.root(), "Name", {0, 200}, {400, 60}).add<InputField>();
    Node& hiddenNode = box(scene.root(), "Hidden", {0, 100}, {400, 60});
    hiddenNode.add<InputField>();
    hiddenNode.setActive(false);
    InputField& locked = box(scene.root(), "Locked", {0, 0}, {400, 60}).add<InputField>();
    locked.setInteractable(false);
    InputField& chat = box(scene.root(), "Chat", {0, -100}, {400, 60}).add<InputField>();
    auto& ev = scene.events();
    std::vector<KeyPress> keys;
    ev.onKey.addListener([&keys](KeyPress k) { keys.push_back(k); });

    // With nothing focused, Tab starts at the first field.
    ev.key(Key::Tab);
    EXPECT_EQ(ev.focusedInput(), &name);
    ev.key(Key::Tab);
    EXPECT_EQ(ev.focusedInput(), &chat);
    ev.key(Key::Tab);
    EXPECT_EQ(ev.focusedInput(), &name) << "round again";
    // Going back from the first field wraps to the last usable one.
    ev.key(Key::Tab, {.shift = true});
    EXPECT_EQ(ev.focusedInput(), &chat);
    EXPECT_TRUE(keys.empty());
    // With the focus given up, the next key reaches onKey together with its modifiers.
    chat.deactivate();
    ev.key(Key::Left, {.shift = true});
    EXPECT_EQ(keys, (std::vector<KeyPress>{{Key::Left, {.shift = true}}}));
}

}  // namespace
}  // namespace okey
