#pragma once

#include <cstddef>
#include <vector>

#include "platform/scene/math.h"

// Where the tiles of a dealt hand start and come to rest on the rack.
namespace okey::rules {

inline constexpr std::size_t kMaxHandTiles = 15;

struct DealPlace {
    Vec2 start;  // off the rack's right end, in the top row
    Vec2 slot;
};

// Tile i of the dealt list: the first four in top columns 0..3, the next three in top columns
// 6..8 (columns 4 and 5 stay free), the rest in bottom columns 6..13. A hand of more than 15
// tiles would run off the rack and throws std::out_of_range.
std::vector<DealPlace> dealLayout(std::size_t handSize);

}  // namespace okey::rules
