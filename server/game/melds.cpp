#include "server/game/melds.h"

#include <algorithm>
#include <array>
#include <optional>

namespace okey::server {
namespace {

// Position values run from 1 to 14, where 14 is the 1 that may close 12-13-1.
bool fitsRunFrom(std::span<const TileRole> tiles, int start) {
    const int end = start + static_cast<int>(tiles.size()) - 1;
    if (start < 1 || end > 14) return false;
    for (size_t j = 0; j < tiles.size(); ++j) {
        if (tiles[j].wild) continue;
        const int value = start + static_cast<int>(j);
        const int number = value == 14 ? 1 : value;
        if (numberOf(tiles[j].face) != number) return false;
    }
    return true;
}

bool isAscendingRun(std::span<const TileRole> tiles) {
    std::optional<Colour> colour;
    for (const auto& t : tiles) {
        if (t.wild) continue;
        if (colour && *colour != colourOf(t.face)) return false;
        colour = colourOf(t.face);
    }
    auto first =
        std::find_if(tiles.begin(), tiles.end(), [](const TileRole& t) { return !t.wild; });
    if (first == tiles.end()) return tiles.size() <= 13;
    const int offset = static_cast<int>(first - tiles.begin());
    const int number = numberOf(first->face);
    if (fitsRunFrom(tiles, number - offset)) return true;
    return number == 1 && fitsRunFrom(tiles, 14 - offset);
}

}  // namespace

bool isRun(std::span<const TileRole> tiles) {
    if (tiles.size() < 3) return false;
    if (isAscendingRun(tiles)) return true;
    std::vector<TileRole> reversed(tiles.rbegin(), tiles.rend());
    return isAscendingRun(reversed);
}

bool isSet(std::span<const TileRole> tiles) {
    if (tiles.size() < 3 || tiles.size() > 4) return false;
    std::array<bool, 4> seen{};
    int number = 0;
    for (const auto& t : tiles) {
        if (t.wild) continue;
        if (number != 0 && numberOf(t.face) != number) return false;
        number = numberOf(t.face);
        auto& colourSeen = seen[static_cast<size_t>(colourOf(t.face))];
        if (colourSeen) return false;
        colourSeen = true;
    }
    return true;
}

bool isPair(const TileRole& a, const TileRole& b) {
    return a.wild || b.wild || a.face == b.face;
}

bool splitsIntoMelds(std::span<const TileRole> group) {
    // canEnd[i]: the first i tiles cut into melds.
    std::vector<bool> canEnd(group.size() + 1, false);
    canEnd[0] = true;
    for (size_t i = 0; i < group.size(); ++i) {
        if (!canEnd[i]) continue;
        for (size_t len = 3; i + len <= group.size(); ++len) {
            auto part = group.subspan(i, len);
            if (isRun(part) || isSet(part)) canEnd[i + len] = true;
        }
    }
    return canEnd[group.size()];
}

bool splitsIntoPairs(std::span<const TileRole> group) {
    if (group.size() % 2 != 0) return false;
    for (size_t i = 0; i < group.size(); i += 2) {
        if (!isPair(group[i], group[i + 1])) return false;
    }
    return true;
}

std::vector<TileRole> rolesOf(std::span<const TileId> ids, Face okeyFace) {
    std::vector<TileRole> roles;
    roles.reserve(ids.size());
    for (TileId id : ids) roles.push_back(roleOf(id, okeyFace));
    return roles;
}

}  // namespace okey::server
