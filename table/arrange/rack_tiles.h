#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "core/controller/functions_state.h"
#include "platform/scene/node.h"

// The own rack's tile list as the buttons under the rack and the declared hand read it.
namespace okey::table {

// Tiles under the rack buttons: 0 runs, 1 pairs, 2 go for pairs (later the opened tiles).
inline constexpr int kRunsButton = 0;
inline constexpr int kPairsArrangeButton = 1;
inline constexpr int kGoPairsButton = 2;

// Both arrangements slide every tile to its new slot in this time.
inline constexpr double kArrangeSeconds = 0.4;

// A tile destroyed elsewhere leaves an empty handle behind; the rack's operations skip it.
inline void dropMissing(std::vector<NodeHandle>& tiles) {
    std::erase_if(tiles, [](const NodeHandle& tile) { return !tile; });
}

// The list in the given order of its indices, stored back: later operations read the rack in it.
inline void storeInOrder(std::vector<NodeHandle>& tiles, std::span<const std::size_t> order) {
    std::vector<NodeHandle> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order) sorted.push_back(tiles[i]);
    tiles = std::move(sorted);
}

}  // namespace okey::table
