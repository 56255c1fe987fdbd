/*
 * Searches the node's own components and answers yes at the first enabled one that is a RectMask
 * or ScrollView.
 */
#include "platform/scene/rect_mask.h"

#include "platform/scene/scroll_view.h"

namespace okey {

bool clipsChildren(const Node& node) {
    for (auto& c : node.components()) {
        if (!c->enabled()) continue;
        if (dynamic_cast<const RectMask*>(c.get()) || dynamic_cast<const ScrollView*>(c.get()))
            return true;
    }
    return false;
}

}  // namespace okey
