/*
 * Checks which node the scene reports under a point, and which component then receives the
 * pointer's press. Each test builds a small tree of nodes, either asks hitTest directly or feeds
 * in pointerMove, pointerDown and pointerUp, and then compares the node found, the recorded log,
 * the click counts or the button state. Tree order matters, because overlapping boxes are told
 * apart by which is drawn later. Expectations run in sequence on one scene, so later ones depend
 * on the changes made before them.
 */
#include <gtest/gtest.h>

#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/label.h"
#include "platform/scene/scroll_view.h"
#include "tests/platform/scene/scene_fixture.h"

namespace okey {
namespace {

using test::box;

TEST(HitTest, LaterSiblingsAndChildrenLieOnTop) {
    Scene scene;
    Node& back = box(scene.root(), "back", {0, 0}, {400, 400});
    Node& child = box(back, "child", {0, 0});
    Node& front = box(scene.root(), "front", {100, 0});
    auto& ev = scene.events();

    // With the default 100 x 100 size, child covers x -50..50 and front covers 50..150. Both lie
    // over back, which spans -200..200, so each probe tests one box against the one behind it.
    EXPECT_EQ(ev.hitTest({0, 0}), &child);
    EXPECT_EQ(ev.hitTest({100, 0}), &front);
    // This point lies in back alone, outside both smaller boxes. The next one lies outside
    // everything, which gives null rather than the root.
    EXPECT_EQ(ev.hitTest({-150, 150}), &back);
    EXPECT_EQ(ev.hitTest({900, 500}), nullptr);
    front.setAsFirstSibling();  // now drawn first, under back
    EXPECT_EQ(ev.hitTest({100, 0}), &back);
}

TEST(HitTest, OnlyActiveRaycastTargetsCatchThePointer) {
    Scene scene;
    Node& under = box(scene.root(), "under", {0, 0});
    Node& panel = scene.root().addChild("panel");  // no graphic: never hit itself
    Node& over = box(panel, "over", {0, 0});
    auto& ev = scene.events();
    EXPECT_EQ(ev.hitTest({0, 0}), &over);

    // An inactive parent takes its whole subtree out of the test, although over's own flag is
    // still set.
    panel.setActive(false);
    EXPECT_EQ(ev.hitTest({0, 0}), &under);
    panel.setActive(true);

    // panel is active again here, so the image's raycast flag is the only thing that lets the
    // pointer through to under.
    over.get<Image>()->setRaycastTarget(false);
    EXPECT_EQ(ev.hitTest({0, 0}), &under);

    Node& text = scene.root().addChild("text");
    text.add<Label>().setText("a label catches it too");
    EXPECT_EQ(ev.hitTest({0, 0}), &text);
    // over is still no raycast target, so once the label is disabled the pointer falls past both
    // nodes to under.
    text.get<Label>()->setEnabled(false);
    EXPECT_EQ(ev.hitTest({0, 0}), &under);
}

TEST(HitTest, CanvasGroupThatDoesNotBlockHidesItsSubtree) {
    Scene scene;
    Node& rackBackground = box(scene.root(), "rack", {0, 0}, {600, 200});
    Node& tiles = scene.root().addChild("tiles");
    Node& tile = box(tiles, "Tile(7)", {0, 0});
    // The badge sits two levels below the node that carries the group, so the expectations cover
    // deeper descendants and not just direct children.
    Node& badge = box(tile, "badge", {0, 0}, {20, 20});
    auto& group = tiles.add<CanvasGroup>();
    auto& ev = scene.events();
    EXPECT_EQ(ev.hitTest({0, 0}), &badge);

    group.setBlocksRaycasts(false);
    EXPECT_EQ(ev.hitTest({0, 0}), &rackBackground);  // the drop sees what lies below

    group.setBlocksRaycasts(true);
    // The outer group blocks again, but one non-blocking group anywhere above a node is enough:
    // the nested one on tile hides both tile and badge.
    tile.add<CanvasGroup>().setBlocksRaycasts(false);
    EXPECT_EQ(ev.hitTest({0, 0}), &rackBackground);

    // A group that is only non-interactable still catches the pointer.
    tile.get<CanvasGroup>()->setBlocksRaycasts(true);
    group.setInteractable(false);
    EXPECT_EQ(ev.hitTest({0, 0}), &badge);
}

TEST(HitTest, HonoursScaleRotationAndPivot) {
    Scene scene;
    Node& parent = scene.root().addChild("parent");
    parent.setLocalPosition({200, 0, 0});
    parent.setRotationZ(90);
    Node& bar = box(parent, "bar", {0, 0}, {200, 20});
    bar.setPivot({0, 0.5f});  // grows from its position along the parent's x, which points up
    auto& ev = scene.events();
    // The quarter turn makes the 200 long bar run upwards from (200, 0), covering about x 190..210
    // and y 0..200. The next point, (350, 0), would be inside only if the rotation were ignored.
    EXPECT_EQ(ev.hitTest({200, 150}), &bar);
    EXPECT_EQ(ev.hitTest({350, 0}), nullptr);
    // Halving the parent's scale shortens the bar to y 0..100, so 150 now misses and 90 still
    // hits.
    parent.setLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(ev.hitTest({200, 150}), nullptr);
    EXPECT_EQ(ev.hitTest({200, 90}), &bar);
}

TEST(HitTest, ScrollViewClipsItsContent) {
    Scene scene;
    Node& behind = box(scene.root(), "behind", {0, 0}, {1000, 1000});
    Node& view = box(scene.root(), "view", {0, 0}, {200, 200});
    view.add<ScrollView>();
    Node& content = view.addChild("content");
    // The view shows y -100..100. This row covers 25..75 and is visible, while the next one covers
    // 275..325 and is clipped away entirely.
    Node& rowInside = box(content, "inside", {0, 50}, {200, 50});
    box(content, "outside", {0, 300}, {200, 50});
    auto& ev = scene.events();
    EXPECT_EQ(ev.hitTest({0, 50}), &rowInside);
    EXPECT_EQ(ev.hitTest({0, 300}), &behind);  // the row is there but not visible
}

TEST(EventRouting, GoesToTheNearestHandlerAboveTheHitNode) {
    Scene scene;
    std::vector<std::string> log;
    Node& row = box(scene.root(), "row", {0, 0}, {400, 100});
    row.add<test::Recorder>(log);
    box(row, "icon", {-150, 0}, {40, 40});
    Node& name = box(row, "name", {50, 0}, {200, 40});
    int nameClicks = 0;
    // A widget takes the press itself, so the row hears nothing of it.
    name.add<Button>().onClick.addListener([&nameClicks] { ++nameClicks; });
    auto& ev = scene.events();

    // The icon has no handler of its own, so the events climb to row. The hit node stays the icon,
    // which is why the log reads "row@icon".
    ev.pointerDown({-150, 0}, 0);
    ev.pointerUp({-150, 0});
    ev.pointerDown({50, 0}, 5);
    ev.pointerUp({50, 0});
    // The exact comparison also shows that moving on to name, a child of row, brings row no exit
    // event.
    EXPECT_EQ(log, (std::vector<std::string>{"enter row@icon", "down row@icon x1", "up row@icon",
                                             "click row@icon"}));
    EXPECT_EQ(nameClicks, 1);
}

TEST(EventRouting, ButtonTintFollowsPressAndInteractability) {
    Scene scene;
    Node& n = box(scene.root(), "ChipButton", {0, 0});
    auto& button = n.add<Button>();
    auto& ev = scene.events();
    EXPECT_EQ(button.state(), SelectionState::Normal);
    ev.pointerMove({0, 0});
    EXPECT_EQ(button.state(), SelectionState::Highlighted);
    ev.pointerDown({0, 0}, 0);
    EXPECT_EQ(button.state(), SelectionState::Pressed);
    // The pressed tint darkens the node, so its red falls below 1.
    EXPECT_LT(selectableTint(n).r, 1);
    ev.pointerUp({0, 0});
    EXPECT_EQ(button.state(), SelectionState::Highlighted);
    // Adding the group changes the button's state with no further pointer event, even though the
    // pointer still rests on it.
    n.add<CanvasGroup>().setInteractable(false);
    EXPECT_EQ(button.state(), SelectionState::Disabled);
    EXPECT_EQ(selectableTint(n).a, 0.5f);
    // A node without a selectable gets plain white, which leaves its colours unchanged.
    EXPECT_EQ(selectableTint(scene.root()), (Color{1, 1, 1, 1}));
}

TEST(EventRouting, NonInteractableGroupSilencesButtonsButStillBlocks) {
    Scene scene;
    int below = 0, clicks = 0;
    Node& under = box(scene.root(), "under", {0, 0});
    under.add<Button>().onClick.addListener([&below] { ++below; });
    Node& panel = scene.root().addChild("panel");
    auto& group = panel.add<CanvasGroup>();
    Node& ok = box(panel, "ok", {0, 0});
    ok.add<Button>().onClick.addListener([&clicks] { ++clicks; });
    auto& ev = scene.events();
    auto click = [&ev] {
        ev.pointerDown({0, 0}, 0);
        ev.pointerUp({0, 0});
    };

    click();
    // The button now ignores the click but still catches the pointer, so the click must not drop
    // through to under, and below stays 0.
    group.setInteractable(false);
    click();
    // Calling press() directly is refused as well, not only presses that come from the pointer.
    ok.get<Button>()->press();
    // The group is restored before the button's own flag is cleared, so the third click tests that
    // flag alone. Of the three clicks and one press, only the first click counts.
    group.setInteractable(true);
    ok.get<Button>()->setInteractable(false);
    click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(below, 0);
}

}  // namespace
}  // namespace okey
