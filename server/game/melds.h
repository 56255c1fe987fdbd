#pragma once

#include <span>
#include <vector>

#include "server/game/tiles.h"

namespace okey::server {

// A run: one colour, consecutive numbers, three or more; 12-13-1 counts, nothing follows the 1.
// Laid out either way round.
bool isRun(std::span<const TileRole> tiles);
// A set: one number in three or four different colours.
bool isSet(std::span<const TileRole> tiles);
bool isPair(const TileRole& a, const TileRole& b);

// A laid-out group may hold several melds side by side with no gap (the client groups by gaps),
// so a group is good when it can be cut into runs and sets in its own order.
bool splitsIntoMelds(std::span<const TileRole> group);
bool splitsIntoPairs(std::span<const TileRole> group);

std::vector<TileRole> rolesOf(std::span<const TileId> ids, Face okeyFace);

}  // namespace okey::server
