#pragma once

#include <vector>

#include "platform/json/json.h"
#include "table/rules/deal_layout.h"

namespace okey::tile_events {

struct DealtTile {
    int id;
    rules::DealPlace place;
};

// The tiles of a "hand" or "rehand" array with their places on the rack. Every id and the size of
// the hand are checked here, before the rack is touched, so a bad hand leaves the table as it was.
std::vector<DealtTile> dealtHand(const json::Value& ids);

}  // namespace okey::tile_events
