#include "core/controller/functions_script.h"
#include "table/tile_events/tile_handling.h"

namespace okey {

namespace {

constexpr double kToOwnSpotSeconds = 0.4;

}  // namespace

// The player's time ran out without a draw: the server took a tile from the middle pile and
// discarded it for him.
void FunctionsScript::automaticDiscard(const json::Value& msg) {
    FunctionsState& s = m_state;
    const int tileId = tile_events::tileIdOf(msg["comp"]);
    Node& tile = makeTile(tileId, *s.PullObj.get(), {0, 0, 0});
    tile.setParent(s.Put2.get(), true);
    tile_events::setBlocksPointer(tile, false);
    tile_events::closeNeighbourDiscard(s, m_services.tweener);
    Tweener& tweener = m_services.tweener;
    tweener.localMove(tile, {0, 0, 0}, kToOwnSpotSeconds);
    tweener.scale(tile, {tile_events::kSpotScale, tile_events::kSpotScale, tile.localScale().z},
                  kToOwnSpotSeconds);
    tile.setName("Tile(14-P)");
    s.endTilesArr.push_back(tile.handle());
    s.ial = s.iat = false;
}

}  // namespace okey
