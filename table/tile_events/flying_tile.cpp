/*
 * Makes the throwaway tile from the template and finds a tile's number text. The copy is activated
 * and frozen before it is returned; whoever starts its flight must also destroy it.
 */
#include "table/tile_events/flying_tile.h"

#include <stdexcept>

#include "table/tile_events/tile_handling.h"

namespace okey::tile_events {

Node& makeFlyingTile(Scene& scene, const FunctionsState& s, Vec3 localPosition) {
    Node& tile = scene.instantiate(*s.TileObj.get(), *s.PullTweenObj.get());
    tile.setActive(true);
    tile.setName("FlyingTile");
    tile.setLocalPosition(localPosition);
    freeze(tile);
    return tile;
}

Label& tileNumber(Node& tile) {
    Label* number = tile.getInChildren<Label>();
    if (!number) throw std::logic_error("tile " + tile.name() + " has no number text");
    return *number;
}

}  // namespace okey::tile_events
