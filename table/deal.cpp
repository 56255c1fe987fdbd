#include <cstddef>
#include <vector>

#include "core/controller/functions_script.h"
#include "table/rules/rack_grid.h"
#include "table/tile_events/dealt_hand.h"

namespace okey {

namespace {

constexpr double kDealSeconds = 0.5;
constexpr std::size_t kTilesOfFirstPlayer = 15;  // the one who starts discards without drawing
constexpr std::size_t kTopRowDealt = 7;

}  // namespace

// The own hand: the rack is emptied and the tiles slide in from the right onto their slots.
void FunctionsScript::deal(const json::Value& msg) {
    FunctionsState& s = m_state;
    const std::vector<tile_events::DealtTile> hand = tile_events::dealtHand(msg["hand"]);

    yeniStaka();
    s.iat = hand.size() == kTilesOfFirstPlayer;
    s.lastgetTile = s.lastThrowTile = s.tmpgetTile = 0;
    Node& rack = *s.istakaObj.get();
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const rules::DealPlace& place = hand[i].place;
        Node& tile = makeTile(hand[i].id, rack, {place.start.x, place.start.y, 0});
        // Bottom-row tiles drop to their row at once and then slide along it, as the top row
        // does: only x moves, so each tile comes to rest exactly on its slot.
        if (i >= kTopRowDealt) tile.setLocalPosition({place.start.x, rules::bottom, 0});
        m_services.tweener.localMoveX(tile, place.slot.x, kDealSeconds);
        s.tilesObjArr.push_back(tile.handle());
    }
}

}  // namespace okey
