#pragma once

#include <memory>
#include <string>

#include "platform/scene/node.h"

namespace okey {

// The four texts on every view that shows a player, a table-list row or a tile. For a player:
// name, pid, chips and uid; for a row: pot, table id in `uniq` and stake in `chip`; for a tile:
// its id in `uniq` and its face in `chip`. Kept as the server wrote them.
class StatusScript : public Component {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<StatusScript>(*this);
    }

    std::string nomre;
    std::string playerid;
    std::string chip;
    std::string uniq;
};

// The record on `view`, added empty when the view has none yet (the layout cannot carry one).
inline StatusScript& statusScriptOf(Node& view) {
    if (StatusScript* record = view.get<StatusScript>()) return *record;
    return view.add<StatusScript>();
}

}  // namespace okey
