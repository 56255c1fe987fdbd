/*
 * Reads tiles back from their positions into the groups a player has laid, and into the JSON text
 * that declares the hand. Tiles are taken by x, the top row first and then the bottom row, and a
 * group ends where the next tile is not about one column further on. handGroups() gives the bare
 * groups; CheckForhand() gives the text, or nothing when both of its flags are false.
 */
#include "table/rules/hand_check.h"

#include <gtest/gtest.h>

#include <vector>

#include "table/rules/rack_grid.h"

namespace okey::rules {
namespace {

using Groups = std::vector<std::vector<int>>;

// The rack of the declared-hand example, listed out of x order as the rack list may be.
std::vector<RackTile> exampleRack(bool withBottomRow) {
    // Column 3 is left empty, which splits the row into 1, 2, 3 and 4, 5.
    std::vector<RackTile> rack = {
        {5, topSlot(5)}, {1, topSlot(0)}, {3, topSlot(2)}, {2, topSlot(1)}, {4, topSlot(4)}};
    if (withBottomRow) {
        // Added from right to left, so the expected 20, 21, 22, 23 can only come from sorting by
        // x.
        for (int c = 3; c >= 0; --c) rack.push_back({20 + c, bottomSlot(c)});
    }
    return rack;
}

// Either flag alone is enough to get a message; the two calls set one each.
TEST(CheckForhand, GroupsTopRowFirstThenBottomRowLeftToRight) {
    EXPECT_EQ(CheckForhand(exampleRack(true), 42, true, false),
              R"({"hand":[[1,2,3],[4,5],[20,21,22,23]],"b":42})");
    EXPECT_EQ(CheckForhand(exampleRack(false), 42, false, true),
              R"({"hand":[[1,2,3],[4,5]],"b":42})");
    // Bottom tiles only, and a bottom row that does not join the top row's last group.
    EXPECT_EQ(handGroups(std::vector<RackTile>{{7, bottomSlot(12)}, {8, bottomSlot(13)}}),
              (Groups{{7, 8}}));
    EXPECT_EQ(handGroups(std::vector<RackTile>{{7, topSlot(13)}, {8, bottomSlot(0)}}),
              (Groups{{7}, {8}}));
}

TEST(CheckForhand, NothingIsSentOutOfTurn) {
    EXPECT_EQ(CheckForhand(exampleRack(true), 42, false, false), std::nullopt);
}

TEST(CheckForhand, AnEmptyLayoutIsStillAValidMessage) {
    // No groups still gives a text with an empty list, unlike the out-of-turn case, which gives no
    // value.
    EXPECT_EQ(CheckForhand({}, 9, true, true), R"({"hand":[],"b":9})");
    const std::vector<RackTile> offRows = {{1, {slotX(0), 10.0f}}, {2, {slotX(1), 200.0f}}};
    EXPECT_EQ(CheckForhand(offRows, 9, true, true), R"({"hand":[],"b":9})");
}

// Columns are 78 apart, so a neighbour may be 58 to 98 away: 0 to 98 and 98 to 156 both just pass,
// while 98.5 is half a unit too far. In the dropped-tile case 9 and 2 share an x; 9 comes first by
// rack order, and their distance of 0 starts a new group.
TEST(CheckForhand, RowBandsAndColumnToleranceAreStrict) {
    const struct {
        const char* name;
        std::vector<RackTile> tiles;
        Groups groups;
    } cases[] = {
        {"y within 10 of a row counts",
         {{1, {slotX(0), top + 9.9f}}, {2, {slotX(1), top - 9.9f}}, {3, {slotX(2), bottom + 9.9f}}},
         {{1, 2}, {3}}},
        {"y 10 away belongs to no row",
         {{1, {slotX(0), top + 10.0f}}, {2, {slotX(1), 61.5f}}, {3, {slotX(2), bottom - 10.0f}}},
         {}},
        {"a column and 20 apart still neighbours",
         {{1, {0.0f, top}}, {2, {98.0f, top}}, {3, {156.0f, top}}},
         {{1, 2, 3}}},
        {"more than 20 off a column starts a group",
         {{1, {0.0f, top}}, {2, {98.5f, top}}, {3, {155.0f, top}}},
         {{1}, {2}, {3}}},
        {"the dropped tile on another tile's column splits the run",
         {{1, topSlot(0)}, {9, {slotX(1), 75.0f}}, {2, topSlot(1)}, {3, topSlot(2)}},
         {{1, 9}, {2, 3}}},
        {"the dropped tile between rows counts nowhere",
         {{1, topSlot(0)}, {9, {slotX(1), 10.0f}}, {2, topSlot(1)}},
         {{1, 2}}},
    };
    for (const auto& c : cases) EXPECT_EQ(handGroups(c.tiles), c.groups) << c.name;
}

// Tiles 2 and 3 both stand in column 0, in different rows. Index 1 precedes index 2 because ties
// keep list order; the row plays no part.
TEST(XOrder, SortsByXKeepingTiesInRackOrder) {
    const std::vector<RackTile> tiles = {
        {1, topSlot(3)}, {2, bottomSlot(0)}, {3, topSlot(0)}, {4, bottomSlot(3)}};
    EXPECT_EQ(xOrder(tiles), (std::vector<std::size_t>{1, 2, 0, 3}));
}

}  // namespace
}  // namespace okey::rules
