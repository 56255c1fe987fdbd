/*
 * Computes where the groups of a shown hand go on the small rack. miniPlacement picks an origin
 * for each group from the number of groups and their sizes, and miniHand spreads the tiles of one
 * group from an origin given to it. miniRackStart and miniRackRestY place the rack itself relative
 * to the seat view.
 */
#include "table/rules/mini_rack.h"

#include <array>

#include "table/rules/rack_grid.h"

namespace okey::rules {
namespace {

constexpr float kSecondColumnX = -114.0f;
constexpr float kMiddleX = -36.0f;
constexpr float kRightX = 42.0f;
constexpr float kFarRightX = 159.0f;
constexpr std::size_t kLongGroup = 6;

// From four groups on: two on top, then the bottom row, then the gaps left between them.
constexpr std::array<Vec2, 7> kManyGroups{{{mini_sol, mini_ust},
                                           {kRightX, mini_ust},
                                           {mini_sol, mini_alt},
                                           {kRightX, mini_alt},
                                           {kFarRightX, mini_alt},
                                           {kMiddleX, mini_alt},
                                           {kMiddleX, mini_ust}}};

}  // namespace

std::vector<MiniTile> miniHand(std::size_t groupSize, float x, float y) {
    std::vector<MiniTile> tiles;
    tiles.reserve(groupSize);
    const bool pairs = groupSize == kPairsHandTiles;
    for (std::size_t k = 0; k < groupSize; ++k) {
        // The shift stays in x for the tiles that follow, so from x = -192 the four pairs start at
        // -153, -36, 81 and 198.
        if (pairs && k < 8 && k % 2 == 0) x += mini_tspace;
        // x is set back to -192 while k keeps counting, which drops the shifts gathered above:
        // tile 8 lands at -192 + 8 * 39 = 120 and tile 13 at 315.
        if (pairs && k >= 8) {
            x = mini_sol;
            y = mini_alt;
        }
        tiles.push_back({{x + mini_tspace * static_cast<float>(k), y}, groupSize == 1});
    }
    return tiles;
}

std::vector<MiniGroupPlace> miniPlacement(std::span<const std::size_t> groupSizes) {
    const Vec2 topLeft{mini_sol, mini_ust};
    const Vec2 topRight{kRightX, mini_ust};
    const Vec2 bottomLong{kSecondColumnX, mini_alt};
    switch (groupSizes.size()) {
        case 0:
            return {};
        case 1:
            return {{0, topLeft}};
        case 2:
            return {{0, topLeft}, {1, bottomLong}};
        case 3:
            // The first group found longer than six is listed first, so list position is not the
            // group index: sizes 3, 7, 4 give the groups in the order 1, 0, 2.
            if (groupSizes[0] > kLongGroup) return {{0, bottomLong}, {1, topLeft}, {2, topRight}};
            if (groupSizes[1] > kLongGroup) return {{1, bottomLong}, {0, topLeft}, {2, topRight}};
            if (groupSizes[2] > kLongGroup) return {{2, bottomLong}, {0, topLeft}, {1, topRight}};
            return {{0, topLeft}, {1, topRight}, {2, {mini_sol, mini_alt}}};
        default: {
            std::vector<MiniGroupPlace> places;
            for (std::size_t g = 0; g < groupSizes.size() && g < kManyGroups.size(); ++g) {
                places.push_back({g, kManyGroups[g]});
            }
            return places;
        }
    }
}

Vec2 miniRackStart(Vec2 seatView) {
    return {seatView.x - 52.0f, seatView.y - 50.0f};
}

float miniRackRestY(Vec2 seatView) {
    // This is 72 below the y that miniRackStart gives; x does not change during the drop.
    return seatView.y - 122.0f;
}

}  // namespace okey::rules
