/*
 * Finds the okey's face from the indicator's and lists the tile ids in order.
 */
#include "server/game/tiles.h"

namespace okey::server {

Face okeyFaceFor(Face indicatorFace) {
    // 26 wraps to 14; 27 gives 28.
    return indicatorFace % 13 == 0 ? indicatorFace - 12 : indicatorFace + 1;
}

std::vector<TileId> allTiles() {
    std::vector<TileId> tiles;
    tiles.reserve(kTileCount);
    for (TileId id = kFirstTile; id <= kLastTile; ++id) tiles.push_back(id);
    return tiles;
}

}  // namespace okey::server
