/*
 * Checks the life of nodes and components in a scene: copying a subtree, destroying nodes, running
 * updates and moving the revision. Destroying takes two steps, since destroy removes a node from
 * the tree at once and collectGarbage frees it later. The tests rely on that gap to look at nodes
 * and components that have already been destroyed. A small counting component records how often it
 * was attached and updated.
 */
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include "platform/scene/button.h"
#include "platform/scene/image.h"
#include "platform/scene/label.h"
#include "platform/scene/scroll_view.h"
#include "platform/scene/toggle.h"
#include "platform/scene/toggle_group.h"

namespace okey {
namespace {

// A game-like behaviour that counts its attachments and can act during update().
struct Probe : Component {
    int attachedCalls = 0;
    int updates = 0;
    std::function<void()> onUpdate;
    // Only the update count is carried over. A copy counts its own attachments from zero and has
    // no callback, so it cannot act on the original's captured objects.
    std::unique_ptr<Component> clone() const override {
        auto p = std::make_unique<Probe>();
        p->updates = updates;
        return p;
    }
    void attached() override { ++attachedCalls; }
    void update(float) override {
        ++updates;
        // Calling an empty std::function throws, so probes without a callback have to skip this.
        if (onUpdate) onUpdate();
    }
};

TEST(Instantiate, CopiesTheSubtreeWithItsComponents) {
    Scene scene;
    Node& tmpl = scene.root().addChild("PreList");
    tmpl.setActive(false);
    tmpl.setLocalPosition({5, 6, 0});
    tmpl.setSize({400, 60});
    tmpl.add<Image>().setSprite("art/row");
    Node& label = tmpl.addChild("Name");
    label.add<Label>().setText("template");
    int clicks = 0;
    tmpl.add<Button>().onClick.addListener([&clicks] { ++clicks; });

    Node& list = scene.root().addChild("List");
    Node& copy = scene.instantiate(tmpl, list);
    copy.setName("PreList (50)");

    EXPECT_EQ(copy.parent(), &list);
    EXPECT_EQ(list.childCount(), 1);
    // The inactive flag is copied too, so a copy of a hidden template stays hidden until it is
    // activated.
    EXPECT_FALSE(copy.active());
    EXPECT_EQ(copy.localPosition(), (Vec3{5, 6, 0}));
    EXPECT_EQ(copy.size(), (Vec2{400, 60}));
    // This is an ASSERT because the next line dereferences the pointer.
    ASSERT_NE(copy.get<Image>(), nullptr);
    EXPECT_EQ(copy.get<Image>()->sprite(), "art/row");
    ASSERT_EQ(copy.childCount(), 1);
    EXPECT_NE(copy.child(0), &label);
    EXPECT_EQ(copy.child(0)->get<Label>()->text(), "template");
    // The copied component must point to its new node; if it still pointed to the template's,
    // changes made through it would land there.
    EXPECT_EQ(copy.child(0)->get<Label>()->node(), copy.child(0));

    // The copy is its own: editing it leaves the template alone, and it starts unwired.
    copy.child(0)->get<Label>()->setText("Ali");
    EXPECT_EQ(label.get<Label>()->text(), "template");
    EXPECT_EQ(copy.get<Button>()->onClick.listenerCount(), 0);
    EXPECT_EQ(tmpl.name(), "PreList");
}

TEST(Instantiate, RemapsReferencesIntoTheCopyAndAttachesOnce) {
    Scene scene;
    Node& tmpl = scene.root().addChild("Box");
    tmpl.add<Probe>();
    Node& viewport = tmpl.addChild("Viewport");
    viewport.setSize({100, 100});
    auto& scroll = viewport.add<ScrollView>();
    Node& content = viewport.addChild("Content");
    // This reference and the toggles' group below point inside the copied subtree, so the copy
    // must point to its own counterparts instead.
    scroll.setContent(&content);
    auto& group = tmpl.add<ToggleGroup>();
    Node& t1 = tmpl.addChild("t1");
    t1.add<Toggle>().setGroup(&group);
    Node& t2 = tmpl.addChild("t2");
    t2.add<Toggle>().setGroup(&group);

    Node& copy = scene.instantiate(tmpl, scene.root());

    EXPECT_EQ(copy.get<Probe>()->attachedCalls, 1);
    auto* copiedScroll = copy.findPath("Viewport")->get<ScrollView>();
    EXPECT_EQ(copiedScroll->content(), copy.findPath("Viewport/Content"));
    auto* copiedGroup = copy.get<ToggleGroup>();
    EXPECT_EQ(copy.findPath("t1")->get<Toggle>()->group(), copiedGroup);
    // Each group lists two toggles. If the copied toggles had joined the template's group, the
    // counts would be 0 and 4.
    EXPECT_EQ(copiedGroup->toggles().size(), 2u);
    EXPECT_EQ(group.toggles().size(), 2u);  // the template's group keeps only its own
    // Switching the copied toggle must not reach its original, as would happen if the two shared
    // state.
    copy.findPath("t1")->get<Toggle>()->setIsOn(true);
    EXPECT_FALSE(t1.get<Toggle>()->isOn());
}

TEST(Destroy, TakesTheNodeOutAtOnceAndFreesItLater) {
    Scene scene;
    Node& list = scene.root().addChild("List");
    Node& a = list.addChild("a");
    Node& b = list.addChild("b");
    Node& inner = a.addChild("inner");
    // The handles tell whether a node still counts as alive, while the weak pointer tells whether
    // its memory has been freed. The two change at different times.
    NodeHandle ha = a.handle(), hinner = inner.handle();
    std::weak_ptr<Node> memory = a.weak_from_this();

    scene.destroy(a);

    EXPECT_EQ(list.childCount(), 1);
    EXPECT_EQ(list.child(0), &b);
    EXPECT_EQ(b.siblingIndex(), 0);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hinner);  // the whole subtree goes
    EXPECT_EQ(ha.get(), nullptr);
    EXPECT_FALSE(memory.expired());  // code still running on it this step stays safe
    EXPECT_EQ(a.name(), "a");

    scene.destroy(a);  // twice is harmless
    // From here on the reference a no longer refers to a live object, so only the weak pointer and
    // the handle are checked.
    scene.collectGarbage();
    EXPECT_TRUE(memory.expired());
    EXPECT_FALSE(ha);
}

TEST(Destroy, DuringUpdateSkipsTheDestroyedAndKeepsGoing) {
    Scene scene;
    Node& rows = scene.root().addChild("Rows");
    std::vector<Probe*> probes;
    // These raw pointers outlive the rows' removal from the tree, because the memory is kept until
    // collectGarbage. The counts are therefore read before that call.
    for (int i = 0; i < 4; ++i) probes.push_back(&rows.addChild("row").add<Probe>());
    // Fetched before the update, since by the end of it the list is empty and the index would be
    // out of range.
    Node* third = rows.child(2);
    // The first row destroys every row, itself included, in the middle of the pass.
    probes[0]->onUpdate = [&] {
        while (rows.childCount() > 0) scene.destroy(*rows.child(0));
    };
    probes[3]->onUpdate = [] { FAIL() << "a destroyed row was updated"; };

    scene.update(1 / 30.f);
    EXPECT_EQ(probes[0]->updates, 1);
    // The second row was still waiting for its turn when it was destroyed, so the running pass has
    // to notice that and skip it.
    EXPECT_EQ(probes[1]->updates, 0);
    EXPECT_TRUE(third->isDestroyed());
    scene.collectGarbage();
    EXPECT_EQ(rows.childCount(), 0);
}

TEST(SceneUpdate, OnlyEnabledComponentsOnActiveNodes) {
    Scene scene;
    auto& on = scene.root().addChild("on").add<Probe>();
    auto& off = scene.root().addChild("off").add<Probe>();
    Node& hidden = scene.root().addChild("hidden");
    auto& underHidden = hidden.addChild("child").add<Probe>();
    // The child's own flag stays set; it is the inactive parent that keeps it from being updated.
    hidden.setActive(false);
    off.setEnabled(false);
    scene.update(0.1f);
    EXPECT_EQ(on.updates, 1);
    EXPECT_EQ(off.updates, 0);
    EXPECT_EQ(underHidden.updates, 0);
}

TEST(SceneRevision, ChangesWhenSomethingDrawnChanges) {
    Scene scene;
    Node& n = scene.root().addChild("n");
    auto& label = n.add<Label>();
    // Revisions are compared only for being equal or different, so nothing here depends on how far
    // one change moves the number.
    auto r = scene.revision();
    label.setText("Merhaba");
    EXPECT_NE(scene.revision(), r);
    r = scene.revision();
    n.setLocalPosition({1, 2, 0});
    EXPECT_NE(scene.revision(), r);
    r = scene.revision();
    EXPECT_EQ(scene.revision(), r);  // reading changes nothing
}

}  // namespace
}  // namespace okey
