#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/scene/math.h"

// The small read-only rack on which the server's grouping of a finished hand is shown beside the
// seat that played it ("mini").
namespace okey::rules {

struct MiniTile {
    Vec2 position;        // local position on the small rack
    bool tilted = false;  // a group of one tile is turned by kMiniTiltDegrees about z
};

inline constexpr float kMiniTiltDegrees = -9.0f;
inline constexpr std::size_t kPairsHandTiles = 14;

// `miniHand`: the tiles of one group from its origin (x, y). A group of 14 is a pairs hand: a
// one-tile gap before each of its first four pairs, and its last six on the bottom row from
// x = 120.
std::vector<MiniTile> miniHand(std::size_t groupSize, float x, float y);

struct MiniGroupPlace {
    std::size_t group;  // index into the message's groups
    Vec2 origin;
};

// The origins of the groups of "mini" in the order they are laid. A group of more than six tiles
// among three takes the bottom row alone; from four groups on they take fixed places, and groups
// after the seventh are not shown.
std::vector<MiniGroupPlace> miniPlacement(std::span<const std::size_t> groupSizes);

// Origin of the tiles "b" shown apart at the top left.
inline constexpr Vec2 kMiniApartOrigin{-240.0f, 68.0f};

// The small rack appears below and left of the seat view at seatView, then drops to its place.
Vec2 miniRackStart(Vec2 seatView);
float miniRackRestY(Vec2 seatView);

}  // namespace okey::rules
