#pragma once

#include <string>
#include <string_view>

#include "platform/scene/node.h"
#include "table/tile_state.h"

// What the drag logic reads off a tile and the names it tells scene objects apart by.
namespace okey::rack_input {

inline constexpr std::string_view kTileNamePrefix = "Tile(";
// A tile drawn from the pile, following the pointer until it is let go.
inline constexpr std::string_view kPulledTileName = "Tile(PulledTile)";
// Part of the name of another player's discard, which the player may take.
inline constexpr std::string_view kDiscardMark = "GetTile";
inline constexpr std::string_view kOwnDiscardSpot = "Put (2)";
inline constexpr std::string_view kDropTargetMark = "Dizim";
inline constexpr std::string_view kIndicatorMark = "Gosterge";
inline constexpr std::string_view kPileMark = "PullTile";

using table::faceShown;
using table::setBlocksPointer;
using table::setDragEnabled;
using table::tileName;
// The id in the tile's record; 0 when it has none or it does not read as a tile id.
int tileIdOf(const Node& tile);

inline bool nameHas(const Node& n, std::string_view part) {
    return n.name().find(part) != std::string::npos;
}

}  // namespace okey::rack_input
