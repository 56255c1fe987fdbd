#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/node.h"
#include "platform/tween/tweener.h"

namespace okey {

// A tweener, a node and exact time.
class TweenTest : public ::testing::Test {
  protected:
    // Advances game time and real time alike, in frames of `frame` seconds.
    void run(double seconds, double frame = 1.0 / 30) {
        for (double left = seconds; left > 1e-12; left -= frame) {
            const double dt = left < frame ? left : frame;
            tweener.update(dt, dt);
        }
    }
    void step(double dt) { tweener.update(dt, dt); }

    Tweener tweener;
    std::shared_ptr<Node> node = std::make_shared<Node>("target");
};

inline void expectNear(Vec3 actual, Vec3 expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace okey
