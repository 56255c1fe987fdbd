#pragma once

#include <string>

#include "platform/scene/node.h"

// What every part of the table does to a tile object: its name, whether it shows its face, and
// whether the pointer and the drag behaviour may still reach it.
namespace okey::table {

// Tiles lying on a discard spot, and tiles flying to one, are drawn at this scale.
inline constexpr float kSpotScale = 0.8f;

// `Tile(` + id + `)`.
std::string tileName(int tileId);
// The face element (child 0) is hidden on the okey only.
bool faceShown(const Node& tile);
// A tile without a drag behaviour or a canvas group is left as it is.
void setDragEnabled(Node& tile, bool enabled);
void setBlocksPointer(Node& tile, bool blocks);
// A discard or a tile in flight: the pointer passes through it and it cannot be dragged.
void freeze(Node& tile);
void setSpotScale(Node& tile);

}  // namespace okey::table
