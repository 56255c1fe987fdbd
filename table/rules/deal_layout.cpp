/*
 * Pairs a starting point in the top row with a resting slot for each tile of the hand, both worked
 * out from its index alone.
 */
#include "table/rules/deal_layout.h"

#include <stdexcept>
#include <string>

#include "table/rules/rack_grid.h"

namespace okey::rules {
namespace {

constexpr float kStartSpacing = 135.0f;

Vec2 dealSlot(int i) {
    if (i < 4) return topSlot(i);
    if (i < 7) return topSlot(i + 2);
    // Index 7 lands in bottom column 6 and index 14, the last allowed, in column 13.
    return bottomSlot(i - 1);
}

}  // namespace

std::vector<DealPlace> dealLayout(std::size_t handSize) {
    if (handSize > kMaxHandTiles) {
        throw std::out_of_range("dealt hand of more than 15 tiles: " + std::to_string(handSize));
    }
    std::vector<DealPlace> places;
    places.reserve(handSize);
    for (int i = 0; i < static_cast<int>(handSize); ++i) {
        places.push_back({{right + kStartSpacing * static_cast<float>(i), top}, dealSlot(i)});
    }
    return places;
}

}  // namespace okey::rules
