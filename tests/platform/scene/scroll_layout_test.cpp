/*
 * Drives a scroll view and a vertical layout through a live scene and checks the positions they
 * give their nodes. The scroll tests send presses, moves and wheel turns through the scene's
 * events, step time with update, and read the result from the content's local y, which grows as
 * the log scrolls down. The layout tests change the children of a box and read their positions
 * back at once, with no update in between. Both fixtures work in units whose y axis points up.
 */
#include <gtest/gtest.h>

#include "platform/scene/scroll_view.h"
#include "platform/scene/vertical_layout.h"
#include "tests/platform/scene/scene_fixture.h"

namespace okey {
namespace {

using test::box;

// A chat log: a 300 x 300 viewport over content 900 tall whose pivot is its top edge.
class ScrollTest : public ::testing::Test {
  protected:
    // The view spans y -150 to 150, so a content top of 150 lines up with its upper edge. With 900
    // units of content, 600 are hidden, and the top can travel from 150 to 750, where the
    // content's bottom reaches -150.
    ScrollTest()
        : view(box(scene.root(), "GChatScrollRect", {0, 0}, {300, 300})),
          scroll(view.add<ScrollView>()),
          content(view.addChild("Content")) {
        content.setSize({300, 900});
        content.setPivot({0.5f, 1});
        content.setLocalPosition({0, 150, 0});
        scroll.setContent(&content);
    }
    float top() const { return content.localPosition().y; }
    // Moves the pointer in equal steps with one frame after each, so the view sees the movement
    // spread over time. The last step has t = 1 and lands on the end point. The release follows
    // with no further frame, so any speed gathered in the drag is still there for the next update.
    // steps must be at least 1 for the content to move.
    void drag(Vec2 from, Vec2 to, int steps, float dt) {
        auto& ev = scene.events();
        // Each press is stamped one second after the one before, so time grows across several
        // drags in one test.
        ev.pointerDown(from, m_time += 1);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            ev.pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            scene.update(dt);
        }
        ev.pointerUp(to);
    }

    // The order of these members matters: the constructor takes view from the scene, then scroll
    // and content from view, and members are initialised in the order they are declared.
    Scene scene;
    Node& view;
    ScrollView& scroll;
    Node& content;
    double m_time = 0;
};

TEST_F(ScrollTest, NormalizedPositionOneIsTheTop) {
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
    struct Case {
        float set, contentTop, read;
    };
    // The position is 1 - (top - 150) / 600, so 0.5 puts the top at 450. The values -2 and 7 lie
    // outside 0 to 1 and end at the nearest edge, and reading back gives the clamped value.
    for (const Case& c : {Case{0, 750, 0}, Case{0.5f, 450, 0.5f}, Case{1, 150, 1}, Case{-2, 750, 0},
                          Case{7, 150, 1}}) {
        SCOPED_TRACE(c.set);
        scroll.setVerticalNormalizedPosition(c.set);
        EXPECT_FLOAT_EQ(top(), c.contentTop);
        EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), c.read);
    }
}

// Content of 120 in a view of 300 has no range to scroll. Neither a request for the bottom nor a
// drag may move it from the top edge.
TEST_F(ScrollTest, ShortContentStaysAtTheTop) {
    content.setSize({300, 120});
    scroll.setVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(top(), 150);
    drag({0, 0}, {0, 200}, 4, 1 / 30.f);
    EXPECT_FLOAT_EQ(top(), 150);
}

TEST_F(ScrollTest, WheelMovesByTheSensitivityWithinTheEdges) {
    std::vector<float> positions;
    scroll.onValueChanged.addListener([&positions](Vec2 p) { positions.push_back(p.y); });
    // One notch is worth 40 units here, so the top goes from 150 to 190.
    scene.events().wheel({0, 0}, -1);  // towards the bottom of the log
    EXPECT_FLOAT_EQ(top(), 190);
    // Three notches would lead to 190 - 120 = 70, which is past the top edge, so the move is cut
    // at 150 and still reported as one change.
    scene.events().wheel({0, 0}, 3);  // back up, and no further than the top
    EXPECT_FLOAT_EQ(top(), 150);
    EXPECT_EQ(positions.size(), 2u);
    EXPECT_FLOAT_EQ(positions[1], 1);
    scene.events().wheel({0, 400}, -1);  // outside the view
    EXPECT_FLOAT_EQ(top(), 150);
}

TEST_F(ScrollTest, MovesMadeByCodeAreReportedAndKeptInsideTheEdges) {
    std::vector<float> positions;
    scroll.onValueChanged.addListener([&positions](Vec2 p) { positions.push_back(p.y); });
    scene.update(1 / 30.f);
    EXPECT_TRUE(positions.empty());  // nothing moved

    // 450 is halfway between 150 and 750. The view notices the move during update, and the second
    // update finds nothing new, so one event is expected for the two frames.
    content.setLocalPosition({0, 450, 0});  // a tween step on the content itself
    scene.update(1 / 30.f);
    scene.update(1 / 30.f);
    EXPECT_EQ(positions, (std::vector<float>{0.5f}));

    // With the top at 450 the bottom would be at -50, above the view's edge at -150. The range is
    // now 500 - 300 = 200, which pulls the top back to 150 + 200 = 350.
    content.setSize({300, 500});  // rows removed: the bottom now lies above the view's
    scene.update(1 / 30.f);
    EXPECT_FLOAT_EQ(top(), 350);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0);

    scroll.setClamped(false);  // a carousel that wraps its items moves freely
    content.setLocalPosition({0, 2000, 0});
    scene.update(1 / 30.f);
    EXPECT_FLOAT_EQ(top(), 2000);
}

TEST_F(ScrollTest, FlingGlidesOnAndSlowsDown) {
    drag({0, -100}, {0, 100}, 4, 1 / 30.f);  // 200 units in 4 frames
    const float released = top();
    EXPECT_FLOAT_EQ(released, 350);
    EXPECT_GT(scroll.velocity().y, 0);

    // The huge first value lets the first step pass the comparison; after that each frame must
    // move less than the one before, yet still move.
    float last = released, lastStep = 1e9f;
    for (int i = 0; i < 10; ++i) {
        scene.update(1 / 30.f);
        const float step = top() - last;
        EXPECT_GT(step, 0);
        EXPECT_LT(step, lastStep);
        lastStep = step;
        last = top();
    }
    // Twenty seconds of frames are enough for the glide to end. The speed is compared with exactly
    // 0, so it has to stop and not just become very small.
    for (int i = 0; i < 600; ++i) scene.update(1 / 30.f);
    EXPECT_EQ(scroll.velocity().y, 0);
    EXPECT_LE(top(), 750);  // never past the bottom edge
    const float rest = top();
    scene.update(1 / 30.f);
    EXPECT_EQ(top(), rest);
}

// The same drag as in the fling test ends at 150 + 200 = 350, and the frame after the release must
// add nothing.
TEST_F(ScrollTest, WithoutInertiaTheContentStopsOnRelease) {
    scroll.setInertia(false);
    drag({0, -100}, {0, 100}, 4, 1 / 30.f);
    scene.update(1 / 30.f);
    EXPECT_FLOAT_EQ(top(), 350);
}

TEST_F(ScrollTest, ContentUnderAScaledViewportNode) {
    // Content one level further down, under a viewport node scaled by 2: a 100 unit move of the
    // pointer is 50 of the content's own units.
    Node& inner = view.addChild("Viewport");
    inner.setLocalScale({2, 2, 1});
    content.setParent(&inner, false);
    // 75 units under a scale of 2 are 150 in the view's units, so the content's top again meets
    // the view's upper edge and the position reads 1.
    content.setLocalPosition({0, 75, 0});
    scroll.setContent(&content);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
    scroll.setInertia(false);
    drag({0, 0}, {0, 100}, 2, 1 / 30.f);
    EXPECT_FLOAT_EQ(content.localPosition().y, 125);
}

class LayoutTest : public ::testing::Test {
  protected:
    // The box is 400 wide around its centre, so its left edge is at x -200. The padding leaves 5
    // on both sides, 20 at the top and none at the bottom.
    LayoutTest() : box_(scene.root().addChild("BoxContent")) {
        box_.setSize({400, 600});  // pivot centre: top edge at y 300
        layout = &box_.add<VerticalLayout>();
        layout->setSpacing(10);
        layout->setPadding({5, 5, 20, 0});
    }
    Node& row(const char* name, float height) {
        Node& n = box_.addChild(name);
        n.setSize({100, height});
        return n;
    }
    Scene scene;
    Node& box_;
    VerticalLayout* layout;
};

TEST_F(LayoutTest, StacksActiveChildrenFromTheTopAsTheyChange) {
    Node& a = row("a", 50);
    Node& b = row("b", 100);
    // Left aligned inside the padding; pivots in the middle.
    EXPECT_EQ(a.localPosition(), (Vec3{-145, 255, 0}));
    // The first row fills y 280 to 230, and after a gap of 10 the second fills 220 to 120, with
    // its centre at 170. For x, -200 + 5 + 50 = -145.
    EXPECT_EQ(b.localPosition(), (Vec3{-145, 170, 0}));

    Node& c = row("c", 20);
    // The row of 20 now takes y 280 to 260, centre 270, and pushes the next one down to 250,
    // centre 225.
    c.setAsFirstSibling();
    EXPECT_EQ(c.localPosition().y, 270);
    EXPECT_EQ(a.localPosition().y, 225);

    // An inactive child gives up both its height and its gap, so the next row moves back to 255.
    c.setActive(false);
    EXPECT_EQ(a.localPosition().y, 255);
    a.setSize({100, 30});
    EXPECT_EQ(b.localPosition().y, 190);
    // The remaining row closes up as soon as the other is destroyed: 280 - 50 = 230.
    scene.destroy(a);
    EXPECT_EQ(b.localPosition().y, 230);
}

TEST_F(LayoutTest, DisabledLayoutLeavesChildrenWhereCodeMovesThem) {
    Node& a = row("a", 50);
    layout->setEnabled(false);
    a.setLocalPosition({555, 255, 0});  // a notification sliding in
    // Adding a row would normally restack the children, but a disabled layout must leave the first
    // one at x 555.
    row("b", 50);
    EXPECT_EQ(a.localPosition().x, 555);
    layout->setEnabled(true);
    layout->layout();
    EXPECT_EQ(a.localPosition().x, -145);
}

TEST_F(LayoutTest, ControlsWidthAndFitsHeight) {
    // With the pivot at the top edge, the box's top is at local y 0, so the first row's centre is
    // -20 - 25 = -45. Its width is 400 less 5 on each side, and being 390 wide it sits centred at
    // x 0.
    box_.setPivot({0.5f, 1});
    layout->setChildControlWidth(true);
    layout->setFitHeight(true);
    Node& a = row("a", 50);
    row("b", 40);
    EXPECT_EQ(a.size().x, 390);
    EXPECT_EQ(box_.size().y, 20 + 50 + 10 + 40);
    EXPECT_EQ(a.localPosition(), (Vec3{0, -45, 0}));
}

}  // namespace
}  // namespace okey
