/*
 * Checks the easing function against tables of known values. The first test samples several curves
 * at three inner points and at both ends, and the second covers the flash curve, whose shape
 * depends on an overshoot argument. The function under test is called with plain numbers, so no
 * tween or clock is involved.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

namespace okey {
namespace {

// Reference values of Penner's equations (back overshoot 1.70158).
TEST(Ease, FollowsTheStandardCurves) {
    struct Case {
        Ease ease;
        double at25, at50, at80;
    };
    // OutQuad at 0.25, for example, is 1 - 0.75^2 = 0.4375. The Back curves leave the range 0 to 1
    // on purpose, so results must not be clamped.
    const Case cases[] = {
        {Ease::Linear, 0.25, 0.5, 0.8},
        {Ease::InSine, 0.076120467, 0.292893219, 0.690983006},
        {Ease::OutQuad, 0.4375, 0.75, 0.96},
        {Ease::OutQuart, 0.68359375, 0.9375, 0.9984},
        {Ease::InBack, -0.064136563, -0.0876975, 0.29419776},
        {Ease::OutBack, 0.817409688, 1.0876975, 1.04645056},
        {Ease::InOutBack, -0.099681844, 0.5, 1.092555656},
        {Ease::OutCirc, 0.661437828, 0.866025404, 0.979795897},
        {Ease::InOutCirc, 0.066987298, 0.5, 0.958257569},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(evaluateEase(c.ease, 0), 0, 1e-9);
        EXPECT_NEAR(evaluateEase(c.ease, 0.25), c.at25, 1e-6);
        EXPECT_NEAR(evaluateEase(c.ease, 0.5), c.at50, 1e-6);
        EXPECT_NEAR(evaluateEase(c.ease, 0.8), c.at80, 1e-6);
        EXPECT_NEAR(evaluateEase(c.ease, 1), 1, 1e-9);
    }
}

// Steps of 1/overshoot: rise as t^2 within odd steps, fall back mirrored within even ones.
TEST(Ease, InFlashRisesAndFallsBackInSteps) {
    struct Case {
        double overshoot, t, expected;
    };
    // With overshoot 1.70158, t 0.8 lies 1.361264 steps in. The second step falls, so the value is
    // (1 - 0.361264)^2 = 0.407984. With overshoot 3, t 5/6 is 2.5 steps in, halfway up a rising
    // step: 0.5^2 = 0.25.
    const Case cases[] = {
        {1.70158, 0.25, 0.180960906},
        {1.70158, 0.5, 0.723843624},
        {1.70158, 1 / 1.70158, 1},
        {1.70158, 0.8, 0.407983678},
        {1.70158, 1, 0.089054496},
        {2, 0.25, 0.25},
        {2, 0.5, 1},
        {2, 0.75, 0.25},
        {2, 1, 0},
        {3, 5.0 / 6, 0.25},
        {3, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(evaluateEase(Ease::InFlash, c.t, c.overshoot), c.expected, 1e-6)
            << "overshoot " << c.overshoot << " t " << c.t;
    // Leaves the overshoot at its default, and sweeps finely enough to catch a peak above 1
    // between the table's samples.
    for (int i = 0; i <= 1000; ++i) EXPECT_LE(evaluateEase(Ease::InFlash, i / 1000.0), 1.0);
}

}  // namespace
}  // namespace okey
