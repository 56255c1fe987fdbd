#pragma once

#include <memory>

#include "core/rules/table_options.h"
#include "platform/scene/node.h"

namespace okey {

// The options of the table a friend-list entry or an invitation points to, carried on its join
// button. The friend and invitation messages fill it; a tap copies it into the controller's
// `seri`, `gostergeli` and `dual` before joining.
class FriendGame : public Component {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<FriendGame>(*this);
    }

    rules::FriendGame options() const {
        return {.seri = seri, .gostergeli = gostergeli, .dual = dual};
    }
    void setOptions(const rules::FriendGame& o) {
        seri = o.seri;
        gostergeli = o.gostergeli;
        dual = o.dual;
    }

    bool seri = false;
    bool gostergeli = false;
    bool dual = false;
};

}  // namespace okey
