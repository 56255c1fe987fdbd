/*
 * Composes, inverts and builds the 2-D maps that place nodes. then() applies this map first and
 * the outer one second, so the order matters: a move by (1, 0) followed by a scale of 2 moves by
 * (2, 0).
 */
#include "platform/scene/transform.h"

#include <cmath>

namespace okey {

Affine2 Affine2::then(const Affine2& o) const {
    return {o.a * a + o.c * b, o.b * a + o.d * b,          o.a * c + o.c * d,
            o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
}

bool Affine2::invertible() const {
    return a * d - b * c != 0;
}

Affine2 Affine2::inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The inverse move is the old one sent through the inverted 2x2 part and negated.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2 Affine2::trs(Vec2 t, float degrees, Vec2 scale) {
    float cs = 1, sn = 0;
    // Quarter turns are common (seat views) and must not pick up rounding noise: rack and seat
    // positions are compared exactly.
    const float quarters = degrees / 90.f;
    if (quarters == std::floor(quarters)) {
        // C++ remainders keep the sign, so 4 is added: -90 degrees gives -1, then 3, the same case
        // as 270.
        switch (((static_cast<long>(quarters) % 4) + 4) % 4) {
            case 1:
                cs = 0, sn = 1;
                break;
            case 2:
                cs = -1, sn = 0;
                break;
            case 3:
                cs = 0, sn = -1;
                break;
            default:
                break;
        }
    } else {
        const double r = degrees * 3.14159265358979323846 / 180.0;
        cs = static_cast<float>(std::cos(r));
        sn = static_cast<float>(std::sin(r));
    }
    // The first pair is where the x axis lands: 90 degrees with scale (2, 1) sends (1, 0) to (0,
    // 2).
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, t.x, t.y};
}

}  // namespace okey
