/*
 * Rebuilds the groups the player laid out from tile positions alone and wraps them in the
 * declaration message. The tiles are sorted by x once and each row is then scanned in that order,
 * so where a group ends depends only on the distance to the tile before it in the same row.
 * CheckForhand builds the message when at least one of its two flags is set.
 */
#include "table/rules/hand_check.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/dispatch/outgoing.h"
#include "table/rules/rack_grid.h"

namespace okey::rules {
namespace {

constexpr float kRowBand = 10.0f;
constexpr float kColumnGapTolerance = 20.0f;

void appendRowGroups(const std::vector<RackTile>& byX, float rowY,
                     std::vector<std::vector<int>>& groups) {
    const RackTile* previous = nullptr;
    for (const RackTile& tile : byX) {
        // The rows are 117 apart, so the bands cannot overlap and no tile is listed twice.
        if (std::fabs(tile.position.y - rowY) >= kRowBand) continue;
        // A step of 58 to 98 continues the group. Two tiles at almost the same x differ by about
        // 0, so they are split as well.
        const bool startsGroup =
            previous == nullptr ||
            std::fabs(tile.position.x - previous->position.x - tspace) > kColumnGapTolerance;
        if (startsGroup) groups.emplace_back();
        groups.back().push_back(tile.id);
        previous = &tile;
    }
}

}  // namespace

std::vector<std::size_t> xOrder(std::span<const RackTile> tiles) {
    std::vector<std::size_t> order(tiles.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return tiles[a].position.x < tiles[b].position.x;
    });
    return order;
}

std::vector<std::vector<int>> handGroups(std::span<const RackTile> tiles) {
    std::vector<RackTile> byX;
    byX.reserve(tiles.size());
    for (std::size_t i : xOrder(tiles)) byX.push_back(tiles[i]);
    std::vector<std::vector<int>> groups;
    appendRowGroups(byX, top, groups);
    appendRowGroups(byX, bottom, groups);
    return groups;
}

std::optional<std::string> CheckForhand(std::span<const RackTile> tiles, int droppedTileId,
                                        bool ial, bool iat) {
    if (!ial && !iat) return std::nullopt;
    return wire::declareHand(handGroups(tiles), droppedTileId);
}

}  // namespace okey::rules
