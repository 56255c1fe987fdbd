#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/scene/math.h"

// `CheckForhand`: a finished hand is declared by dropping a tile on the indicator or the middle
// pile. The client reads the rack as the player laid it out and the server judges the groups.
namespace okey::rules {

struct RackTile {
    int id = 0;
    Vec2 position;  // local position on the rack
};

// Indices of tiles in local x order, stable, as `CheckForhand` stores the rack back.
std::vector<std::size_t> xOrder(std::span<const RackTile> tiles);

// One group per run of tiles in neighbouring columns of one row, top row first, left to right.
// A tile belongs to a row when its y lies strictly within 10 of the row; two tiles of a row are
// neighbours when their x differ from one column by at most 20. The dropped tile still lies at
// its drop point and counts only if that point falls in a row's band.
std::vector<std::vector<int>> handGroups(std::span<const RackTile> tiles);

// The declaration `{"hand":[[...],...],"b":droppedTileId}`, or nothing when the player may
// neither draw nor discard: then it is not his turn and the server would refuse it.
std::optional<std::string> CheckForhand(std::span<const RackTile> tiles, int droppedTileId,
                                        bool ial, bool iat);

}  // namespace okey::rules
