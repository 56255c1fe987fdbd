#pragma once

#include "platform/scene/node.h"

namespace okey {

// Clips the drawing and the pointer hits of the node's descendants to its rectangle.
class RectMask : public Component {
  public:
    std::unique_ptr<Component> clone() const override { return std::make_unique<RectMask>(*this); }
};

// True when `node` clips its descendants (a rect mask or a scroll view on it, enabled).
bool clipsChildren(const Node& node);

}  // namespace okey
