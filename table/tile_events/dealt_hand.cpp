/*
 * Pairs id i with place i of the layout for that hand size, converting every id before the caller
 * gets the list.
 */
#include "table/tile_events/dealt_hand.h"

#include <cstddef>

#include "table/tile_events/tile_handling.h"

namespace okey::tile_events {

std::vector<DealtTile> dealtHand(const json::Value& ids) {
    const std::vector<rules::DealPlace> places = rules::dealLayout(ids.count());
    std::vector<DealtTile> hand;
    hand.reserve(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) hand.push_back({tileIdOf(ids[i]), places[i]});
    return hand;
}

}  // namespace okey::tile_events
