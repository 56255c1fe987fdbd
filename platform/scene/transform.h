#pragma once

#include "platform/scene/math.h"

namespace okey {

// An axis-aligned rectangle in some node's local units.
struct Rect {
    Vec2 min;
    Vec2 max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A 2-D affine map: p' = (a·x + c·y + tx, b·x + d·y + ty). Nodes compose these from the root down.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 then(const Affine2& outer) const;  // outer ∘ this
    // False when the map squashes the plane (a scale of 0): nothing can be hit or placed then.
    bool invertible() const;
    Affine2 inverse() const;  // identity when not invertible

    static Affine2 translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    // Scale, then rotate counter-clockwise by `degrees`, then move by `t`.
    static Affine2 trs(Vec2 t, float degrees, Vec2 scale);
};

}  // namespace okey
