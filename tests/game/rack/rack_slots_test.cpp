/*
 * Checks where tiles go on the rack: the grid's columns, the slots of a fresh deal, the slot a
 * newly drawn tile takes, and the sound of a tile snapping into place. The first three share the
 * same slot coordinates, and PullNull2() tells whether a tile holds a top slot by comparing its y
 * exactly. Positions are therefore compared for equality here, with no tolerance.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "table/rules/deal_layout.h"
#include "table/rules/free_slot.h"
#include "table/rules/rack_grid.h"
#include "table/rules/tile_snap.h"

namespace okey::rules {
namespace {

// Keeps the columns in the order given, so a test can list them unsorted.
std::vector<Vec2> topRow(std::initializer_list<int> columns) {
    std::vector<Vec2> tiles;
    for (int c : columns) tiles.push_back(topSlot(c));
    return tiles;
}

// Columns are 78 apart: -514 + 13 * 78 = 500. Whole and half numbers of this size are exact in a
// float, so equality is reliable.
TEST(RackGrid, FourteenExactColumnsFromLeftToRight) {
    const float columns[] = {-514, -436, -358, -280, -202, -124, -46,
                             32,   110,  188,  266,  344,  422,  500};
    for (int k = 0; k < kRackColumns; ++k) EXPECT_EQ(slotX(k), columns[k]) << k;
    EXPECT_EQ(slotX(0), left);
    EXPECT_EQ(slotX(kRackColumns - 1), right);
    EXPECT_EQ(topSlot(3), (Vec2{-280, 71.5f}));
    EXPECT_EQ(bottomSlot(8), (Vec2{110, -45.5f}));
}

// Four tiles go to top columns 0 to 3, three to 6 to 8, and eight to bottom columns 6 to 13. They
// start in a line at the top row's height, 135 apart from x 500, so tile 14 begins at 2390.
TEST(DealLayout, FifteenTilesLeaveTopColumnsFourAndFiveFree) {
    const std::vector<DealPlace> places = dealLayout(15);
    ASSERT_EQ(places.size(), 15u);
    const Vec2 slots[] = {topSlot(0),     topSlot(1),     topSlot(2),    topSlot(3),
                          topSlot(6),     topSlot(7),     topSlot(8),    bottomSlot(6),
                          bottomSlot(7),  bottomSlot(8),  bottomSlot(9), bottomSlot(10),
                          bottomSlot(11), bottomSlot(12), bottomSlot(13)};
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].slot, slots[i]) << i;
        EXPECT_EQ(places[i].start, (Vec2{500.0f + 135.0f * static_cast<float>(i), 71.5f})) << i;
    }
}

// The same layout without its last tile. Fifteen is the most a deal can hold; sixteen throws
// instead of dropping a tile.
TEST(DealLayout, FourteenTilesStopAtBottomColumnTwelveAndMoreThanFifteenThrow) {
    const std::vector<DealPlace> places = dealLayout(14);
    ASSERT_EQ(places.size(), 14u);
    EXPECT_EQ(places.back().slot, bottomSlot(12));
    EXPECT_TRUE(dealLayout(0).empty());
    EXPECT_THROW(dealLayout(16), std::out_of_range);
}

TEST(PullNull2, FirstFreeTopSlot) {
    // While column 13 is free, the slot right of the right-most tile wins, so 0, 3, 7 gives 8.
    // Once it is taken, a gap between tiles is used: 10, 12, 13 gives 11 although column 0 is free
    // too. Without such a gap the result is column 0, and a full row gives bottom column 8 without
    // a check of what lies there.
    const struct {
        const char* name;
        std::vector<Vec2> tiles;
        Vec2 slot;
    } cases[] = {
        {"empty rack", {}, topSlot(0)},
        {"columns 0..5", topRow({0, 1, 2, 3, 4, 5}), topSlot(6)},
        {"columns 3..13", topRow({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), topSlot(0)},
        {"columns 0..2 and 5..13", topRow({0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13}), topSlot(3)},
        {"list order does not matter", topRow({13, 2, 0, 6, 1, 5, 3, 4, 7, 8, 9, 11, 12}),
         topSlot(10)},
        {"right of the right-most, not the first gap", topRow({0, 3, 7}), topSlot(8)},
        {"only column 13", topRow({13}), topSlot(0)},
        {"column 12 and 13 with a gap before", topRow({10, 12, 13}), topSlot(11)},
        {"full top row, bottom column 8 taken or not",
         topRow({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), bottomSlot(8)},
    };
    for (const auto& c : cases) EXPECT_EQ(PullNull2(c.tiles), c.slot) << c.name;
}

TEST(PullNull2, OnlyTilesExactlyInTheTopRowHoldASlot) {
    // Columns 2 and 5 have tiles at the right x but at another height. If one of them counted, the
    // answer would move past column 2.
    std::vector<Vec2> tiles = topRow({0, 1});
    tiles.push_back(bottomSlot(2));
    tiles.push_back({slotX(2), 71.4f});  // moving or dropped off the row
    tiles.push_back({slotX(5), 80.0f});
    EXPECT_EQ(PullNull2(tiles), topSlot(2));

    // Thirteen top tiles and one just off the row: the row is not full.
    std::vector<Vec2> almostFull = topRow({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    almostFull.push_back({right, 71.0f});
    EXPECT_EQ(PullNull2(almostFull), topSlot(13));
}

// In these cases seconds divisible by 3 give tile1, other odd ones tile3 and other even ones
// tile2. Values outside 0 to 59 throw.
TEST(TileSnap, ClipByTheSecond) {
    const struct {
        int second;
        const char* clip;
    } cases[] = {{0, "Audio/tile1"},  {3, "Audio/tile1"},  {9, "Audio/tile1"},
                 {57, "Audio/tile1"}, {1, "Audio/tile3"},  {59, "Audio/tile3"},
                 {2, "Audio/tile2"},  {58, "Audio/tile2"}, {4, "Audio/tile2"}};
    for (const auto& c : cases) EXPECT_EQ(tileSnapClip(c.second), c.clip) << c.second;
    EXPECT_THROW(tileSnapClip(-1), std::out_of_range);
    EXPECT_THROW(tileSnapClip(60), std::out_of_range);
}

}  // namespace
}  // namespace okey::rules
