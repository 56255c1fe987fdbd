/*
 * Checks the two automatic layouts of a rack with two rows of fourteen columns: seriDiz() lays
 * runs by colour and ciftDiz() lays pairs. Chips are face numbers held as text, and textOrder()
 * must sort them first, because both layouts work on the sorted list and return one slot per chip
 * at the same index. Tiles that do not fit their row spill into the other one, and most tests
 * trace where that happens.
 */
#include "table/rules/arrangement.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/format/format_error.h"
#include "table/rules/rack_grid.h"

namespace okey::rules {
namespace {

using Chips = std::vector<std::string>;

// textOrder() returns indexes into the rack rather than chips, which lets a caller carry whole
// tiles along; here they are turned back into text.
Chips sortedByText(const Chips& chips) {
    Chips sorted;
    for (std::size_t i : textOrder(chips)) sorted.push_back(chips[i]);
    return sorted;
}

// Runs of the given rack: the sorted chips each with its new slot.
struct Laid {
    // Parallel lists: slots[i] belongs to chips[i], and an empty slot means that the tile is not
    // moved.
    Chips chips;
    std::vector<std::optional<Vec2>> slots;
};
Laid runs(const Chips& rack) {
    Laid laid{sortedByText(rack), {}};
    laid.slots = seriDiz(laid.chips);
    return laid;
}

// Returns the first match, so it suits racks where the face occurs once. A missing face fails the
// test and yields no slot.
std::optional<Vec2> slotOf(const Laid& laid, int face) {
    for (std::size_t i = 0; i < laid.chips.size(); ++i) {
        if (laid.chips[i] == std::to_string(face)) return laid.slots[i];
    }
    ADD_FAILURE() << "no tile " << face;
    return std::nullopt;
}

// Both ends are included: faces(1, 7) gives seven chips.
Chips faces(int first, int last) {
    Chips chips;
    for (int f = first; f <= last; ++f) chips.push_back(std::to_string(f));
    return chips;
}

Chips joined(Chips a, const Chips& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// As text "105" comes before "11" and "14" before "2". The two "2" chips stand at rack indexes 0
// and 7 and must come out in that order, so equal tiles do not swap places.
TEST(TextOrder, ComparesChipsAsTextAndKeepsEqualChipsInRackOrder) {
    const Chips chips = {"2", "11", "27", "1", "10", "105", "14", "2", "13"};
    EXPECT_EQ(sortedByText(chips), (Chips{"1", "10", "105", "11", "13", "14", "2", "2", "27"}));
    const std::vector<std::size_t> order = textOrder(chips);
    EXPECT_EQ(order[6], 0u);  // the first "2" of the rack stays first
    EXPECT_EQ(order[7], 7u);
}

TEST(CanArrange, NeedsMoreThanNineTiles) {
    EXPECT_FALSE(canArrange(0));
    EXPECT_FALSE(canArrange(9));
    EXPECT_TRUE(canArrange(10));
}

// Reds 1, 10, 11 and 2 take top columns 0 to 3, column 4 stays free, and blacks 15 and 16 take 5
// and 6. Below, blues 27 and 28 take 0 and 1, column 2 stays free, and the yellows start at 3.
TEST(SeriDiz, RedsInTextOrderThenBlackTopBlueThenYellowBottom) {
    const Laid laid = runs({"41", "2", "28", "15", "11", "1", "16", "10", "27", "40", "42"});
    const std::map<std::string, Vec2> expected = {
        {"1", topSlot(0)},     {"10", topSlot(1)},    {"11", topSlot(2)},    {"2", topSlot(3)},
        {"15", topSlot(5)},    {"16", topSlot(6)},    {"27", bottomSlot(0)}, {"28", bottomSlot(1)},
        {"40", bottomSlot(3)}, {"41", bottomSlot(4)}, {"42", bottomSlot(5)},
    };
    ASSERT_EQ(laid.slots.size(), laid.chips.size());
    for (std::size_t i = 0; i < laid.chips.size(); ++i) {
        EXPECT_EQ(laid.slots[i], expected.at(laid.chips[i])) << laid.chips[i];
    }
}

// Seven reds fill columns 0 to 6 and the gap takes 7, so face 14 lands on 14 - 6 = 8 and face 19
// on 13. Face 20 would need column 14, which does not exist.
TEST(SeriDiz, SevenRedAndSevenBlackSendTheLastBlackToBottomColumnZero) {
    const Laid laid = runs(joined(faces(1, 7), faces(14, 20)));
    for (int face = 1; face <= 7; ++face) EXPECT_EQ(slotOf(laid, face), topSlot(face - 1));
    for (int face = 14; face <= 19; ++face) EXPECT_EQ(slotOf(laid, face), topSlot(face - 6));
    EXPECT_EQ(slotOf(laid, 20), bottomSlot(0));
}

// Four blues and a gap put the first yellow on bottom column 5, so index 12 reaches column 13 and
// index 13 has no room left. Two-digit faces sort as numbers, which is why plain indexes work
// here.
TEST(SeriDiz, FourteenBlueAndYellowSendTheLastYellowToTopColumnZero) {
    const Laid laid = runs(joined(faces(27, 30), faces(40, 49)));
    EXPECT_EQ(laid.slots[3], bottomSlot(3));
    EXPECT_EQ(laid.slots[4], bottomSlot(5));
    EXPECT_EQ(laid.slots[12], bottomSlot(13));
    EXPECT_EQ(laid.chips[13], "49");
    EXPECT_EQ(laid.slots[13], topSlot(0));
}

// Rows with no room for all their tiles: nothing is stacked on another tile or laid off the
// rack; the tiles without a slot take the other row's first free columns in their order.
TEST(SeriDiz, OverfullRowsNeverStackOrLeaveTheRack) {
    // A spilled tile is placed after the other row's own tiles: 27 keeps bottom column 0 and 20
    // gets column 1. In the fifteen reds, text order ends in 7, 8, 9, so 8 sits at index 13 on the
    // last top column and 9 spills.
    const struct {
        const char* name;
        Chips rack;
        std::map<std::string, Vec2> moved;
    } cases[] = {
        {"red and black 14 with a blue on bottom column 0",
         joined(joined(faces(1, 7), faces(14, 20)), {"27"}),
         {{"27", bottomSlot(0)}, {"20", bottomSlot(1)}}},
        {"blue and yellow 14 with a red on top column 0",
         joined(joined(faces(27, 33), faces(40, 46)), {"5"}),
         {{"5", topSlot(0)}, {"46", topSlot(1)}}},
        {"seven red and eight black",
         joined(faces(1, 7), faces(14, 21)),
         {{"20", bottomSlot(0)}, {"21", bottomSlot(1)}}},
        {"fifteen red",
         joined(faces(1, 13), {"1", "2"}),
         {{"8", topSlot(13)}, {"9", bottomSlot(0)}}},
    };
    for (const auto& c : cases) {
        const Laid laid = runs(c.rack);
        std::vector<Vec2> used;
        for (std::size_t i = 0; i < laid.slots.size(); ++i) {
            // Must be an ASSERT, since the next line reads the slot.
            ASSERT_TRUE(laid.slots[i]) << c.name << " " << laid.chips[i];
            const Vec2 slot = *laid.slots[i];
            EXPECT_TRUE(slot.x >= left && slot.x <= right) << c.name << " " << laid.chips[i];
            for (const Vec2& other : used) EXPECT_NE(slot, other) << c.name << " " << laid.chips[i];
            used.push_back(slot);
            const auto it = c.moved.find(laid.chips[i]);
            if (it != c.moved.end()) {
                EXPECT_EQ(slot, it->second) << c.name << " " << it->first;
            }
        }
    }
}

// "80" sorts last, hence index 9, and gets no slot while the rest are laid as usual. Text that is
// no number is treated differently and throws.
TEST(SeriDiz, InvalidFacesStayWhereTheyAreAndNonNumbersThrow) {
    const Laid laid = runs({"80", "1", "2", "14", "15", "27", "28", "40", "41", "42"});
    EXPECT_EQ(laid.chips[9], "80");
    EXPECT_FALSE(laid.slots[9]);
    EXPECT_EQ(laid.slots[0], topSlot(0));
    EXPECT_THROW(seriDiz(Chips{"1", "x"}), fmt::FormatError);
}

// Pairs alternate between the rows: the first takes top 0 and 1, the second bottom 1 and 2, the
// third top 2 and 3. Bottom pairs start at column 1, and the single 5 goes to the far right of the
// bottom row.
TEST(CiftDiz, SevenPairsAndASingle) {
    const Chips rack = {"1",  "1",  "10", "10", "14", "14", "2", "2",
                        "27", "27", "3",  "3",  "40", "40", "5"};
    const std::vector<Vec2> slots = ciftDiz(sortedByText(rack));
    const Vec2 expected[] = {topSlot(0), topSlot(1), bottomSlot(1), bottomSlot(2),
                             topSlot(2), topSlot(3), bottomSlot(3), bottomSlot(4),
                             topSlot(4), topSlot(5), bottomSlot(5), bottomSlot(6),
                             topSlot(6), topSlot(7), bottomSlot(13)};
    ASSERT_EQ(slots.size(), rack.size());
    for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i], expected[i]) << i;
}

// The third 7 has no partner and joins the singles, which run 13, 12, 11, 10 in sorted order. Four
// 9s count as two pairs, one in each row.
TEST(CiftDiz, ThreeOfAChipMakeAPairAndASingleAndSinglesFillTheBottomFromTheRight) {
    const Chips sorted = sortedByText({"7", "20", "7", "7", "33", "9", "9", "9", "9", "45"});
    EXPECT_EQ(sorted, (Chips{"20", "33", "45", "7", "7", "7", "9", "9", "9", "9"}));
    const std::vector<Vec2> slots = ciftDiz(sorted);
    const Vec2 expected[] = {bottomSlot(13), bottomSlot(12), bottomSlot(11), topSlot(0),
                             topSlot(1),     bottomSlot(10), bottomSlot(1),  bottomSlot(2),
                             topSlot(2),     topSlot(3)};
    for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i], expected[i]) << i;
}

// Fifteen different faces make no pair, so the singles use up the bottom row from column 13 down
// to 0 before one moves up.
TEST(CiftDiz, AFifteenthSingleGoesToTopColumnZero) {
    const Chips sorted = sortedByText(faces(1, 15));
    const std::vector<Vec2> slots = ciftDiz(sorted);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(slots[i], bottomSlot(13 - i)) << i;
    EXPECT_EQ(slots[14], topSlot(0));
}

}  // namespace
}  // namespace okey::rules
