#pragma once

#include <span>

#include "platform/scene/math.h"

namespace okey::rules {

// `PullNull2`: the slot where a tile joining the rack goes when the player chose none (a drawn
// tile, a discard rolled back). rackTiles: the local positions of the tiles on the rack, in list
// order. The first gap of the top row, read from the right-most top tile; a full top row sends
// the tile to bottom column 8 whether or not that slot is taken.
Vec2 PullNull2(std::span<const Vec2> rackTiles);

}  // namespace okey::rules
