#pragma once

#include <string>

#include "platform/scene/math.h"

namespace okey {

class Node;

// Nodes for screens made in code rather than read from the layout (the screen shown when no
// layout is installed, the scenes the benchmarks draw): each is added as the last child of
// `parent`, `size` big at `at`.
Node& addImageNode(Node& parent, const std::string& name, const std::string& sprite, Vec2 size,
                   Vec3 at, Color color = {});
Node& addLabelNode(Node& parent, const std::string& name, const std::string& text, float fontSize,
                   Vec2 box, Vec3 at, Color color = {});

}  // namespace okey
