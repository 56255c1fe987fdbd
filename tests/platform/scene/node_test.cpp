/*
 * Checks the node tree and its 2D transforms: lookup, sibling order, activity, reparenting and the
 * hit rectangle. The tests hang nodes under a scene's root, set local values and read back what
 * results through the chain of parents. World placement depends on every ancestor's position,
 * scale and rotation, so changing a parent moves its children without touching their local values.
 * Reparenting runs the other way and by default works out new local values that keep the world
 * placement.
 */
#include "platform/scene/node.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/scene/scene.h"

namespace okey {
namespace {

// Compares each component within a thousandth, for values that have passed through rotations and
// divisions and so need not match exactly.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(NodeTree, FindsByNameAndPathAndIndex) {
    Scene scene;
    Node& panel = scene.root().addChild("Panel");
    Node& content = panel.addChild("Content");
    content.addChild("Row");
    Node& deep = content.addChild("Label");
    panel.addChild("Label");

    EXPECT_EQ(scene.root().find("Label"), &deep);  // depth first: Content's subtree comes first
    EXPECT_EQ(scene.root().findPath("Panel/Content/Label"), &deep);
    EXPECT_EQ(scene.root().findPath("Panel/Missing/Label"), nullptr);
    EXPECT_EQ(panel.child(0), &content);
    // panel has two children, so 0 and 1 are the valid indices. A bad index throws, whereas a
    // failed lookup by path returns null.
    EXPECT_THROW(panel.child(2), std::out_of_range);
    EXPECT_THROW(panel.child(-1), std::out_of_range);
    EXPECT_EQ(deep.scene(), &scene);
}

TEST(NodeTree, SiblingIndexOrdersChildren) {
    Scene scene;
    Node& a = scene.root().addChild("a");
    Node& b = scene.root().addChild("b");
    Node& c = scene.root().addChild("c");
    // The order goes from a, b, c to b, c, a.
    a.setAsLastSibling();
    EXPECT_EQ(scene.root().child(0), &b);
    EXPECT_EQ(scene.root().child(2), &a);
    EXPECT_EQ(a.siblingIndex(), 2);
    // The order becomes c, b, a, and the clamped move below then makes it c, a, b. Moving never
    // adds or drops a child, so the count stays 3.
    c.setAsFirstSibling();
    EXPECT_EQ(c.siblingIndex(), 0);
    b.setSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(scene.root().child(2), &b);
    EXPECT_EQ(scene.root().childCount(), 3);
}

TEST(NodeTree, ActiveInHierarchyNeedsEveryAncestorActive) {
    Scene scene;
    Node& panel = scene.root().addChild("Panel");
    Node& button = panel.addChild("Button");
    panel.setActive(false);
    // Deactivating the panel leaves the button's own flag alone, so switching the panel back on is
    // enough to restore the button.
    EXPECT_TRUE(button.active());
    EXPECT_FALSE(button.activeInHierarchy());
    panel.setActive(true);
    EXPECT_TRUE(button.activeInHierarchy());
}

TEST(NodeTransform, WorldPositionComposesParents) {
    Scene scene;
    Node& parent = scene.root().addChild("parent");
    parent.setLocalPosition({100, 50, 1});
    parent.setLocalScale({2, 2, 1});
    parent.setRotationZ(90);
    Node& child = parent.addChild("child");
    // Traced through the parent: (10, 0) scales to (20, 0), turns to (0, 20) and shifts by (100,
    // 50) to (100, 70). The depths 2 and 1 add up to 3.
    child.setLocalPosition({10, 0, 2});
    // Scaled by 2, then a quarter turn counter-clockwise: +x becomes +y.
    EXPECT_EQ(child.position(), (Vec3{100, 70, 3}));
    EXPECT_EQ(child.lossyScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(child.worldRotationZ(), 90);
}

TEST(NodeTransform, SetPositionInvertsParents) {
    Scene scene;
    Node& parent = scene.root().addChild("parent");
    parent.setLocalPosition({-300, 20, 0});
    parent.setLocalScale({0.5f, 0.5f, 1});
    parent.setRotationZ(30);
    Node& child = parent.addChild("child");
    // The setter has to undo the parent in reverse order: subtract its position to get (340, -80),
    // turn by -30 degrees to about (254.4, -239.3), then divide by 0.5, which gives a local
    // position near (508.9, -478.6).
    child.setPosition({40, -60, 0});
    expectNear(child.position(), {40, -60, 0});
}

TEST(NodeTransform, ReparentingKeepsWorldPlacement) {
    struct Case {
        const char* name;
        Vec3 fromPos, fromScale;
        float fromRot;
        Vec3 toPos, toScale;
        float toRot;
    };
    // In the "scaled" case the tile starts at world (42, -4) with scale 0.8, so under the new
    // parent it needs local position (-129, 48) and scale 0.4. Every target scale is the same in x
    // and y; an uneven one combined with rotation could call for a skew that position, scale and
    // one angle cannot express.
    const Case cases[] = {
        {"plain", {10, 20, 0}, {1, 1, 1}, 0, {-514, 71.5f, 0}, {1, 1, 1}, 0},
        {"scaled", {10, 20, 0}, {0.8f, 0.8f, 1}, 0, {300, -100, 0}, {2, 2, 1}, 0},
        {"rotated", {0, 0, 0}, {1, 1, 1}, 45, {300, -100, 0}, {1, 1, 1}, -90},
        {"both", {-50, 200, 0}, {1.5f, 0.5f, 1}, 0, {12, 34, 0}, {0.25f, 0.25f, 1}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        Node& from = scene.root().addChild("from");
        from.setLocalPosition(c.fromPos);
        from.setLocalScale(c.fromScale);
        from.setRotationZ(c.fromRot);
        Node& to = scene.root().addChild("to");
        to.setLocalPosition(c.toPos);
        to.setLocalScale(c.toScale);
        to.setRotationZ(c.toRot);
        Node& tile = from.addChild("Tile(5)");
        tile.setLocalPosition({40, -30, 0});
        // The world values are read before the move, because the tile's local values change with
        // its parent.
        const Vec3 before = tile.position();
        const Vec3 scaleBefore = tile.lossyScale();
        const float rotBefore = tile.worldRotationZ();

        tile.setParent(&to);

        // The move must also take the tile out of the old parent's list, so that it never has two
        // parents.
        EXPECT_EQ(tile.parent(), &to);
        EXPECT_EQ(from.childCount(), 0);
        EXPECT_EQ(to.child(0), &tile);
        expectNear(tile.position(), before);
        expectNear(tile.lossyScale(), scaleBefore);
        EXPECT_NEAR(tile.worldRotationZ(), rotBefore, 1e-3f);
    }
}

TEST(NodeTransform, ReparentingWithoutKeepingUsesLocalValues) {
    Scene scene;
    Node& to = scene.root().addChild("to");
    to.setLocalPosition({100, 0, 0});
    Node& tile = scene.root().addChild("tile");
    tile.setLocalPosition({5, 5, 0});
    // Passing false keeps the local (5, 5), so the tile jumps in the world from (5, 5) to (105,
    // 5).
    tile.setParent(&to, false);
    EXPECT_EQ(tile.localPosition(), (Vec3{5, 5, 0}));
    EXPECT_EQ(tile.position(), (Vec3{105, 5, 0}));
}

TEST(NodeTransform, ReparentingUnderItselfIsRefused) {
    Scene scene;
    Node& a = scene.root().addChild("a");
    Node& b = a.addChild("b");
    // Hanging a node under its own descendant, or under itself, would close a loop and cut it off
    // from the root. The refusal must leave the tree as it was, which the check of b's parent
    // confirms.
    EXPECT_THROW(a.setParent(&b), std::invalid_argument);
    EXPECT_THROW(a.setParent(&a), std::invalid_argument);
    EXPECT_EQ(b.parent(), &a);
    b.setParent(nullptr);  // null means the canvas itself
    EXPECT_EQ(b.parent(), &scene.root());
}

TEST(NodeTransform, HitRectangleHonoursPivotScaleAndRotation) {
    Scene scene;
    Node& n = scene.root().addChild("n");
    n.setSize({100, 20});
    n.setPivot({0, 0});  // rectangle from the position to the upper right
    n.setLocalPosition({10, 10, 0});
    // The rectangle covers x 10..110 and y 10..30.
    EXPECT_TRUE(n.containsWorldPoint({105, 25}));
    EXPECT_FALSE(n.containsWorldPoint({5, 15}));
    // Scaling works about the pivot, here the lower left corner, so the rectangle shrinks to x
    // 10..60 and y 10..20.
    n.setLocalScale({0.5f, 0.5f, 1});
    EXPECT_FALSE(n.containsWorldPoint({105, 25}));
    EXPECT_TRUE(n.containsWorldPoint({55, 15}));
    n.setRotationZ(90);  // now points up: x 0..-10, y 10..60
    // The scaled height of 10 now runs to the left of x = 10, so x covers 0..10 and (5, 50) falls
    // inside.
    EXPECT_TRUE(n.containsWorldPoint({5, 50}));
    EXPECT_FALSE(n.containsWorldPoint({55, 15}));
    // A zero scale cannot be inverted to bring the point into local space, so the answer must be
    // false even at the pivot itself.
    n.setLocalScale({0, 0, 1});
    EXPECT_FALSE(n.containsWorldPoint({10, 10}));
}

}  // namespace
}  // namespace okey
