#pragma once

#include <memory>

#include "platform/scene/node.h"

namespace okey {

// The drag behaviour every tile on the table carries: press, drag and drop on the rack, the
// discard spot, the indicator or the pile. Disabled on tiles that may no longer move (discards,
// tiles flying across the table).
class DragDrop : public Component {
  public:
    std::unique_ptr<Component> clone() const override { return std::make_unique<DragDrop>(*this); }
};

}  // namespace okey
