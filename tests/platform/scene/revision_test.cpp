#include "platform/scene/revision.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace okey
