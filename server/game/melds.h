#pragma once

#include <span>
#include <vector>

#include "server/game/tiles.h"

namespace okey::server {

// A run stands on consecutive places of one colour, 1 to 14: each number on its own place and
// the 1 also on place 14, after the 13, so 12-13-1 counts and nothing follows that 1.
constexpr int kRunPlaces = 14;
int numberOnPlace(int place);

// A run: one colour, three or more on consecutive places, laid out either way round.
bool isRun(std::span<const TileRole> tiles);
// A set: one number in three or four different colours.
bool isSet(std::span<const TileRole> tiles);
bool isPair(const TileRole& a, const TileRole& b);

// How many places apart two numbered tiles of one colour stand in a run at the nearest (13 and
// 1 are neighbours); 0 for tiles that no run holds together: other colours, or the same face.
int runDistance(const TileRole& a, const TileRole& b);

// A laid-out group may hold several melds side by side with no gap (the client groups by gaps),
// so a group is good when it can be cut into runs and sets in its own order.
bool splitsIntoMelds(std::span<const TileRole> group);
bool splitsIntoPairs(std::span<const TileRole> group);

std::vector<TileRole> rolesOf(std::span<const TileId> ids, Face okeyFace);

}  // namespace okey::server
