/*
 * Checks tweens that drive components of scene nodes instead of a node's own transform. A real
 * scene supplies the panel, so destruction goes through the scene's two stages: destroy first,
 * garbage collection later. The tests follow values to their ends, then the loss of the target,
 * then a component that has no node at all.
 */
#include <stdexcept>

#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "platform/scene/scene.h"
#include "platform/scene/scroll_view.h"
#include "tests/platform/tween/tween_fixture.h"

namespace okey {
namespace {

class Components : public TweenTest {
  protected:
    Scene scene;
    Node& panel = scene.root().addChild("Panel");
};

TEST_F(Components, FadesFillAndScrollReachTheirValues) {
    auto& group = panel.add<CanvasGroup>();
    auto& image = panel.addChild("Ring").add<Image>();
    image.setColor(Color::rgb255(255, 47, 47));
    Node& viewport = panel.addChild("Viewport");
    viewport.setSize({100, 100});
    auto& scroll = viewport.add<ScrollView>();
    Node& content = viewport.addChild("Content");
    content.setSize({100, 300});
    scroll.setContent(&content);
    scroll.setVerticalNormalizedPosition(0);

    tweener.fade(group, 0, 0.3).ease(Ease::OutQuart);
    tweener.fadeImage(image, 0.5f, 0.3).ease(Ease::Linear);
    tweener.fill(image, 0, 10).from(1).ease(Ease::InSine);
    tweener.scrollVertical(scroll, 1, 0.3).ease(Ease::Linear);
    step(0.15);
    // OutQuart at half time is 1 - 0.5^4 = 0.9375, so a fade from 1 to 0 has 0.0625 left.
    EXPECT_NEAR(group.alpha(), 0.0625f, 1e-5);
    EXPECT_NEAR(image.color().a, 0.75f, 1e-5);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.5f, 1e-4);
    run(4.85);
    // Now 5 of the 10 seconds have passed. InSine gives 1 - cos(45 degrees) = 0.2929, and filling
    // from 1 down to 0 leaves 0.7071.
    EXPECT_NEAR(image.fillAmount(), 0.7071068f, 1e-5);
    run(5);
    EXPECT_EQ(group.alpha(), 0);
    EXPECT_EQ(image.color(), (Color{1, 47 / 255.f, 47 / 255.f, 0.5f}));
    EXPECT_EQ(image.fillAmount(), 0);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-5);
    EXPECT_EQ(tweener.activeCount(), 0);
}

// Destroyed nodes stay in memory until the end of the frame; their tweens must stop at once.
TEST_F(Components, TweensEndQuietlyWhenTheNodeOrAnAncestorIsDestroyed) {
    auto& group = panel.add<CanvasGroup>();
    Node& tile = panel.addChild("Tile(5)");
    int completions = 0;
    auto fade = tweener.fade(group, 0, 1).onComplete([&] { ++completions; }).handle();
    auto fly = tweener.move(tile, {500, 0, 0}, 1).onComplete([&] { ++completions; }).handle();
    step(0.5);
    const float alphaBefore = group.alpha();
    // Destroys only the panel: the fade loses its own node, while the move loses the parent of its
    // tile.
    scene.destroy(panel);
    step(0.1);
    EXPECT_FALSE(fade.isActive());
    EXPECT_FALSE(fly.isActive());
    EXPECT_EQ(group.alpha(), alphaBefore);
    // Completing or restarting through a handle must not revive a tween whose target is destroyed,
    // even though the node may still be in memory here.
    fade.kill(true);
    fly.restart();
    scene.collectGarbage();
    run(1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweener.activeCount(), 0);
}

TEST_F(Components, AComponentOnNoNodeIsRefused) {
    CanvasGroup loose;
    EXPECT_THROW(tweener.fade(loose, 0, 1), std::invalid_argument);
    // The refusal must leave no half-made tween behind in the tweener.
    EXPECT_EQ(tweener.activeCount(), 0);
}

}  // namespace
}  // namespace okey
