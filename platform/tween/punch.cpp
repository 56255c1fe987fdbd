/*
 * Turns overall progress into an offset that swings to and fro with fading strength. offsetAt
 * finds the swing under way, eases the progress inside it and blends from the previous swing's end
 * point to this one's, both taken from swingTarget.
 */
#include "platform/tween/punch.h"

#include <algorithm>
#include <cmath>

namespace okey {

namespace {

// A duration written as a float (0.7f is a little under 0.7) must still count 7 swings, not 6.
constexpr double kCountSlack = 1e-4;

}  // namespace

PunchPath::PunchPath(Vec3 punch, double duration, int vibrato, float elasticity)
    : m_punch(punch),
      m_segments(std::max(2, static_cast<int>(std::floor(vibrato * duration + kCountSlack)))),
      m_elasticity(elasticity) {}

// With 3 swings the factors are 1, then -2/3 of the elasticity, then 0.
Vec3 PunchPath::swingTarget(int segment) const {
    if (segment >= m_segments - 1) return {};
    const double strength = 1 - static_cast<double>(segment) / m_segments;
    const double factor = segment % 2 ? -strength * m_elasticity : strength;
    return {static_cast<float>(m_punch.x * factor), static_cast<float>(m_punch.y * factor),
            static_cast<float>(m_punch.z * factor)};
}

Vec3 PunchPath::offsetAt(double t, Ease ease, double overshoot) const {
    // Swing k covers the weights k(k+1)/2 .. (k+1)(k+2)/2 of N(N+1)/2 in all.
    const double weight = std::clamp(t, 0.0, 1.0) * m_segments * (m_segments + 1) / 2.0;
    int segment = 0;
    double begin = 0;
    // With 3 swings the weights are 0..1, 1..3 and 3..6, so t = 0.5 gives 3, the start of the last
    // swing. The first condition keeps t = 1 in that swing.
    while (segment < m_segments - 1 && weight >= begin + segment + 1) {
        begin += segment + 1;
        ++segment;
    }
    const double local = std::clamp((weight - begin) / (segment + 1), 0.0, 1.0);
    const double e = evaluateEase(ease, local, overshoot);
    const Vec3 from = segment == 0 ? Vec3{} : swingTarget(segment - 1);
    const Vec3 to = swingTarget(segment);
    return {static_cast<float>(from.x + (to.x - from.x) * e),
            static_cast<float>(from.y + (to.y - from.y) * e),
            static_cast<float>(from.z + (to.z - from.z) * e)};
}

}  // namespace okey
