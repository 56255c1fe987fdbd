/*
 * Checks a looping decoration in which two images glide across their carrier while fading out. The
 * first fixture builds a bare carrier and drives the tweener by hand, so positions can be compared
 * with easing arithmetic; the second looks at the same script on the real lobby layout. One glide
 * lasts 13 seconds and three make a round of 39. Whether the carrier is switched on matters at the
 * end of a round, which is why the tests run past that moment.
 */
#include "lobby/effect_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/scene/image.h"
#include "platform/scene/scene.h"
#include "platform/tween/tweener.h"
#include "tests/game/core/controller_fixture.h"

namespace okey::test {
namespace {

class Effect : public ::testing::Test {
  protected:
    Effect() {
        carrier.addChild("Glow").add<Image>().setAlpha(0.7f);
        carrier.child(0)->setLocalPosition({-560, 170, 0});
        carrier.addChild("Other").add<Image>();
        carrier.child(1)->setLocalPosition({560, -250, 0});
    }

    void run(double seconds) {
        // Adding 0.1 repeatedly can end a hair below the target and cause one step too many. The
        // small tolerance prevents that: run(0.2) makes exactly two updates.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) tweener.update(0.1, 0.1);
    }
    EffectScript& start() { return addEffect(carrier, one().handle(), two().handle(), tweener); }
    Node& one() { return *carrier.child(0); }
    Node& two() { return *carrier.child(1); }
    static Vec2 at(const Node& n) { return {n.localPosition().x, n.localPosition().y}; }
    static float alpha(const Node& n) { return n.get<Image>()->color().a; }

    Scene scene;
    Tweener tweener;
    // Must stay declared after scene, because its initializer adds a node to that scene's root.
    // The constructor body then fills it with the two images.
    Node& carrier = scene.root().addChild("Decor");
};

TEST_F(Effect, GlidesAndFadesThreeTimesThenBeginsAgainWhileOn) {
    start();
    EXPECT_EQ(at(one()), (Vec2{-560, 170}));
    run(6.5);
    // Half the time in with in-sine easing: 1 - cos(45°) of the way.
    const float way = 1 - std::cos(std::numbers::pi_v<float> / 4);
    // The first image travels from -560 to 165, which is 725, and way is about 0.293, so x is near
    // -348 after half the glide's time.
    EXPECT_NEAR(at(one()).x, -560 + 725 * way, 0.5);
    EXPECT_NEAR(at(one()).y, 170 + 102 * way, 0.5);
    EXPECT_NEAR(alpha(one()), 0.7f * (1 - way), 0.01);
    EXPECT_NEAR(at(two()).x, 560 - 1032 * way, 0.5);
    EXPECT_NEAR(at(two()).y, -250 + 276 * way, 0.5);
    // This reaches 12.9 s, just before the glide ends at 13 s; the next 0.2 s crosses into the
    // second glide.
    run(6.4);
    EXPECT_NEAR(alpha(one()), 0, 0.01);
    run(0.2);
    EXPECT_NEAR(at(one()).x, -560, 1) << "each glide starts again from where it rests";
    EXPECT_NEAR(alpha(one()), 0.7f, 0.01);

    run(26 + 0.2);  // past the third glide: the effect begins again
    EXPECT_NEAR(at(one()).x, -560, 2);
    EXPECT_NEAR(alpha(one()), 0.7f, 0.01);
    // Two images with one move and one fade apiece make four animations; a larger number would
    // mean the old round was still running beside the new one.
    EXPECT_EQ(tweener.activeCount(), 4);
}

TEST_F(Effect, StopsForGoodWhenFoundSwitchedOff) {
    start();
    run(30);
    // At 30 s the third glide is under way. Switching the carrier off does not interrupt it: the
    // glide finishes at 39 s, and then no new round begins, which leaves the images at their end
    // points with zero alpha.
    carrier.setActive(false);
    run(9.5);
    EXPECT_EQ(tweener.activeCount(), 0);
    EXPECT_EQ(at(one()), (Vec2{165, 272}));
    EXPECT_EQ(alpha(one()), 0.f);
    carrier.setActive(true);
    run(40);
    EXPECT_EQ(at(one()), (Vec2{165, 272})) << "switched on again, it stays stopped";
}

TEST_F(Effect, EndsQuietlyWithItsCarrier) {
    start();
    run(5);
    scene.destroy(carrier);
    scene.collectGarbage();
    // The carrier reference no longer names a live node here, so from now on the test may look at
    // the tweener but not at one() or two().
    run(40);
    EXPECT_EQ(tweener.activeCount(), 0);
}

TEST_F(Effect, StartEffectBeginsAgainFromTheRest) {
    EffectScript& effect = start();
    run(6);
    effect.StartEffect();
    // No time has run since StartEffect, so the rest position and alpha must be restored by the
    // call itself and not by a later update.
    EXPECT_EQ(at(one()), (Vec2{-560, 170}));
    EXPECT_EQ(alpha(one()), 0.7f);
    EXPECT_EQ(tweener.activeCount(), 4) << "the running animations were ended, not doubled";
}

class LobbyEffect : public ControllerTest {};

TEST_F(LobbyEffect, TheLobbysSoftLightsDrift) {
    started();
    Node* decor = st().sp_stArr[0]->parent();
    ASSERT_NE(decor, nullptr);
    const EffectScript* effect = decor->get<EffectScript>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->effectone, st().sp_stArr[0]);
    EXPECT_EQ(effect->effecttwo, st().sp_stArr[1]);
    // Its drift alone is drawn at the lower rate of decoration, not as a change of the lobby.
    EXPECT_TRUE(decor->decorative());
    const Vec3 rest = st().sp_stArr[0]->localPosition();
    run(6.5);
    EXPECT_NE(st().sp_stArr[0]->localPosition(), rest);
}

}  // namespace
}  // namespace okey::test
