#include "platform/scene/revision.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "platform/scene/scene.h"

namespace okey {
namespace {

// The renderer skips frames whose revision did not move, so an idle screen costs nothing: a
// setter that changes nothing, or a change to a node nobody sees, must leave it alone.
TEST(SceneRevision, MovesOnlyForChangesThatCanBeSeen) {
    Scene scene;
    Node& screen = scene.root().addChild("Screen");
    Node& spinner = screen.addChild("Spinner");
    auto& image = spinner.add<Image>();
    auto& group = screen.add<CanvasGroup>();
    spinner.setRotationZ(10);
    image.setColor(Color{1, 0, 0, 1});
    group.setAlpha(0.5f);

    auto unchanged = [&](auto&& change) {
        const auto before = sceneRevision();
        change();
        return sceneRevision() == before;
    };
    EXPECT_TRUE(unchanged([&] { spinner.setRotationZ(10); }));
    EXPECT_TRUE(unchanged([&] { spinner.setLocalPosition(spinner.localPosition()); }));
    EXPECT_TRUE(unchanged([&] { image.setColor(Color{1, 0, 0, 1}); }));
    EXPECT_TRUE(unchanged([&] { group.setAlpha(0.5f); }));
    EXPECT_FALSE(unchanged([&] { spinner.setRotationZ(20); }));

    screen.setActive(false);
    EXPECT_TRUE(unchanged([&] { spinner.setRotationZ(30); }));
    EXPECT_TRUE(unchanged([&] { spinner.setLocalScale({2, 2, 1}); }));
    EXPECT_FALSE(unchanged([&] { screen.setActive(true); }));
    EXPECT_EQ(spinner.rotationZ(), 30);
}

// A decoration left animating on a screen nobody sees (hidden, or faded out to nothing) must not
// make frames: every kind of change a tween or the game makes to it, while unseen, leaves the
// revision alone; showing the screen again moves it.
TEST(SceneRevision, ChangesUnderAHiddenOrTransparentScreenMakeNoFrame) {
    Scene scene;
    Node& screen = scene.root().addChild("Screen");
    auto& screenGroup = screen.add<CanvasGroup>();
    Node& glow = screen.addChild("Glow");
    auto& image = glow.add<Image>();
    auto& glowGroup = glow.add<CanvasGroup>();
    Node& spot = screen.addChild("Spot");

    auto unchanged = [&](auto&& change) {
        const auto before = sceneRevision();
        change();
        return sceneRevision() == before;
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"colour",
         [&] {
             image.setColor({1 - image.color().r, 0, 0, image.color().a});
         }},
        {"alpha", [&] { image.setAlpha(image.color().a * 0.5f); }},
        {"fill", [&] { image.setFillAmount(image.fillAmount() * 0.5f); }},
        {"sprite", [&] { image.setSprite(image.sprite() + "x"); }},
        {"group alpha", [&] { glowGroup.setAlpha(glowGroup.alpha() * 0.5f); }},
        {"move",
         [&] {
             glow.setLocalPosition({glow.localPosition().x + 1, 0, 0});
         }},
        {"size",
         [&] {
             glow.setSize({glow.size().x + 1, 1});
         }},
        {"child added", [&] { glow.addChild("Spark"); }},
        {"component added", [&] { glow.add<Image>(); }},
        {"destroyed", [&] { scene.destroy(*glow.find("Spark")); }},
        {"moved to another parent",
         [&] { spot.setParent(spot.parent() == &glow ? &screen : &glow); }},
    };
    for (auto hide : {std::function<void()>([&] { screen.setActive(false); }),
                      std::function<void()>([&] { screenGroup.setAlpha(0); })}) {
        hide();
        for (const auto& [what, change] : changes) EXPECT_TRUE(unchanged(change)) << what;
        EXPECT_FALSE(unchanged([&] {
            screen.setActive(true);
            screenGroup.setAlpha(1);
        }));
    }
    // Seen, each of them is a new frame.
    for (const auto& [what, change] : changes) EXPECT_FALSE(unchanged(change)) << what;
    EXPECT_TRUE(unchanged([&] { glow.setName("Renamed"); })) << "a name is not drawn";
}

// Decoration counts apart: the frame loop may draw it at a lower rate than the game's motion.
TEST(SceneRevision, DecorationChangesCountApart) {
    Scene scene;
    Node& lights = scene.root().addChild("Lights");
    lights.setDecorative(true);
    Node& glow = lights.addChild("Glow");
    auto& image = glow.add<Image>();
    Node& tile = scene.root().addChild("Tile");

    auto moved = [&](auto&& change) {
        const auto scene0 = sceneRevision(), decoration0 = decorationRevision();
        change();
        return std::pair{sceneRevision() != scene0, decorationRevision() != decoration0};
    };
    EXPECT_EQ(moved([&] { glow.setLocalPosition({5, 0, 0}); }), std::pair(false, true));
    EXPECT_EQ(moved([&] { image.setAlpha(0.5f); }), std::pair(false, true));
    EXPECT_EQ(moved([&] { tile.setLocalPosition({5, 0, 0}); }), std::pair(true, false));
    Node& copy = scene.instantiate(lights, scene.root());
    EXPECT_TRUE(copy.decorative());
    lights.setActive(false);
    EXPECT_EQ(moved([&] { glow.setLocalPosition({9, 0, 0}); }), std::pair(false, false));
}

}  // namespace
}  // namespace okey
