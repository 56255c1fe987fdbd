#include "table/rules/free_slot.h"

#include <algorithm>
#include <vector>

#include "table/rules/rack_grid.h"

namespace okey::rules {

Vec2 PullNull2(std::span<const Vec2> rackTiles) {
    // Only tiles lying exactly in the top row count; a tile in flight or dropped between rows
    // does not hold a slot.
    std::vector<float> topXs;
    for (const Vec2& p : rackTiles) {
        if (p.y == top) topXs.push_back(p.x);
    }
    if (topXs.size() == kRackColumns) return bottomSlot(8);
    if (topXs.empty()) return topSlot(0);
    std::sort(topXs.begin(), topXs.end());
    if (topXs.back() != right) return {topXs.back() + tspace, top};
    for (std::size_t i = 1; i < topXs.size(); ++i) {
        if (topXs[i] - topXs[i - 1] != tspace) return {topXs[i - 1] + tspace, top};
    }
    // The tiles run without a gap up to column 13, so column 0 is free.
    return topSlot(0);
}

}  // namespace okey::rules
