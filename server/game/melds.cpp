/*
 * Judges laid-out groups strictly in the order of their tiles, with an okey standing for whatever
 * its position needs. Runs are checked as consecutive places instead of numbers, which lets the 1
 * close a run after the 13. The splitting functions apply the run, set and pair rules to pieces of
 * a longer row.
 */
#include "server/game/melds.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace okey::server {
namespace {

// The places a number stands on: its own, and for the 1 also the last one.
std::array<int, 2> placesOf(int number) {
    // A 1 gives 1 and 14; a 7 gives 7 twice, so callers can try both entries without a special
    // case.
    return {number, number == numberOnPlace(kRunPlaces) ? kRunPlaces : number};
}

bool fitsRunFrom(std::span<const TileRole> tiles, int start) {
    // Three tiles from place 12 end on 14 and read 12-13-1; from place 13 they would end on 15 and
    // are refused.
    const int end = start + static_cast<int>(tiles.size()) - 1;
    if (start < 1 || end > kRunPlaces) return false;
    for (size_t j = 0; j < tiles.size(); ++j) {
        if (tiles[j].wild) continue;
        if (numberOf(tiles[j].face) != numberOnPlace(start + static_cast<int>(j))) return false;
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
    // The first numbered tile fixes the start: okey-5-6 has offset 1, so the run begins on place 5
    // - 1 = 4.
    const int offset = static_cast<int>(first - tiles.begin());
    const auto places = placesOf(numberOf(first->face));
    return std::any_of(places.begin(), places.end(),
                       [&](int place) { return fitsRunFrom(tiles, place - offset); });
}

}  // namespace

int numberOnPlace(int place) {
    return place == kRunPlaces ? 1 : place;
}

bool isRun(std::span<const TileRole> tiles) {
    // The upper bound also keeps the reversed copy below within its array.
    if (tiles.size() < 3 || tiles.size() > static_cast<size_t>(kRunPlaces)) return false;
    if (isAscendingRun(tiles)) return true;
    // The solver and the bots judge groups all the time: the reversed copy stays off the heap.
    std::array<TileRole, kRunPlaces> reversed;
    std::reverse_copy(tiles.begin(), tiles.end(), reversed.begin());
    return isAscendingRun(std::span(reversed.data(), tiles.size()));
}

bool isSet(std::span<const TileRole> tiles) {
    if (tiles.size() < 3 || tiles.size() > 4) return false;
    std::array<bool, 4> seen{};
    int number = 0;
    for (const auto& t : tiles) {
        if (t.wild) continue;
        // Zero means no number seen yet. Okeys skip both checks, so they take up neither a number
        // nor a colour.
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

int runDistance(const TileRole& a, const TileRole& b) {
    if (a.wild || b.wild || a.face == b.face || colourOf(a.face) != colourOf(b.face)) return 0;
    int nearest = kRunPlaces;
    // For 13 and 1 the distances are 12 from place 1 and 1 from place 14, and the smaller counts.
    for (int p : placesOf(numberOf(a.face))) {
        for (int q : placesOf(numberOf(b.face))) nearest = std::min(nearest, std::abs(p - q));
    }
    return nearest;
}

bool splitsIntoMelds(std::span<const TileRole> group) {
    // canEnd[i]: the first i tiles cut into melds.
    std::vector<bool> canEnd(group.size() + 1, false);
    canEnd[0] = true;
    for (size_t i = 0; i < group.size(); ++i) {
        if (!canEnd[i]) continue;
        for (size_t len = 3; i + len <= group.size(); ++len) {
            auto part = group.subspan(i, len);
            // Every length that fits is marked, since the longest meld may be the wrong cut:
            // 4-5-6-7 of one colour followed by two 7s of other colours works only as 4-5-6 and
            // three 7s.
            if (isRun(part) || isSet(part)) canEnd[i + len] = true;
        }
    }
    return canEnd[group.size()];
}

bool splitsIntoPairs(std::span<const TileRole> group) {
    if (group.size() % 2 != 0) return false;
    // Partners are fixed by position: 5-5-9-9 passes, 5-9-5-9 does not. An empty group passes.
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
