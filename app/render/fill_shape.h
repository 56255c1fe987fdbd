#pragma once

#include <vector>

#include "platform/scene/image.h"
#include "platform/scene/transform.h"

namespace okey {

// The part of a rectangle an image's fill shows, as a polygon that is drawn as a fan of
// triangles around its first point: a bar cut from the origin side, or a pie from the centre
// (for a turn countdown ring). Empty when nothing shows. Local units, y up.
std::vector<Vec2> fillShape(const Rect& r, FillMethod method, int origin, bool clockwise,
                            float amount);

}  // namespace okey
