/*
 * Turns a fill amount into polygon points. Bars keep one side of the rectangle fixed and move the
 * opposite one. Pies start at the centre and follow the rectangle's edge from the origin side
 * through the corners passed. The amount is clamped first, so the pie code only sees values
 * strictly between 0 and 1.
 */
#include "app/render/fill_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace okey {

namespace {

constexpr float kDegrees = 180 / std::numbers::pi_v<float>;

std::vector<Vec2> box(Vec2 a, Vec2 b) {
    return {a, {b.x, a.y}, b, {a.x, b.y}};
}

std::vector<Vec2> pie(const Rect& r, int origin, bool clockwise, float amount) {
    // The edge points are where the sweep starts and ends and the corners in between, since the
    // rectangle's sides are straight between its corners.
    Vec2 centre{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2};
    float hw = r.width() / 2, hh = r.height() / 2;
    const float startAngles[] = {-90, 0, 90, 180};  // bottom, right, top, left
    float start = startAngles[std::clamp(origin, 0, 3)];
    float dir = clockwise ? -1.f : 1.f;
    float sweep = 360 * amount;
    auto edgePoint = [&](float deg) {
        float cx = std::cos(deg / kDegrees), cy = std::sin(deg / kDegrees);
        // The ray leaves through whichever side it reaches first. One nearly parallel to a pair of
        // sides gets a huge distance there, so the other pair decides.
        float t = std::min(std::abs(cx) > 1e-6f ? hw / std::abs(cx) : 1e9f,
                           std::abs(cy) > 1e-6f ? hh / std::abs(cy) : 1e9f);
        return Vec2{centre.x + cx * t, centre.y + cy * t};
    };
    std::vector<float> steps{0, sweep};
    float corner = std::atan2(hh, hw) * kDegrees;
    for (float c : {corner, 180 - corner, 180 + corner, 360 - corner}) {
        // Adding 720 keeps the fmod argument positive. In a square filled clockwise from the
        // bottom, the corner at 225 degrees gives 405, so it lies 45 along; an amount of 0.25
        // sweeps 90 and includes it.
        float along = std::fmod(dir * (c - start) + 720, 360);  // how far along the sweep
        if (along > 0 && along < sweep) steps.push_back(along);
    }
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    std::vector<Vec2> shape{centre};
    for (float s : steps) shape.push_back(edgePoint(start + dir * s));
    return shape;
}

}  // namespace

std::vector<Vec2> fillShape(const Rect& r, FillMethod method, int origin, bool clockwise,
                            float amount) {
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount <= 0) return {};
    float w = r.width(), h = r.height();
    switch (method) {
        case FillMethod::None:
            return box(r.min, r.max);
        case FillMethod::Horizontal:
            // With x from 0 to 200 and amount 0.25, origin 1 keeps 150 to 200, any other origin 0
            // to 50.
            return origin == 1 ? box({r.max.x - w * amount, r.min.y}, r.max)
                               : box(r.min, {r.min.x + w * amount, r.max.y});
        case FillMethod::Vertical:
            return origin == 1 ? box({r.min.x, r.max.y - h * amount}, r.max)
                               : box(r.min, {r.max.x, r.min.y + h * amount});
        case FillMethod::Radial360:
            return amount >= 1 ? box(r.min, r.max) : pie(r, origin, clockwise, amount);
    }
    return {};
}

}  // namespace okey
