/*
 * Checks the size of the middle pile after the deal and the text that shows it. That text is also
 * the counter: each draw takes the previous text and returns the next.
 */
#include "table/rules/middle_pile.h"

#include <gtest/gtest.h>

#include "platform/format/format_error.h"

namespace okey::rules {
namespace {

// Each further player from two to four takes 14 tiles off the pile: 76, 62, 48. Other player
// counts give 0.
TEST(TileCount, MiddlePileAfterTheDealByPlayers) {
    const struct {
        int players;
        int pile;
        const char* handStartText;
    } cases[] = {{0, 0, "T"},   {1, 0, "T"}, {2, 76, "76"}, {3, 62, "62"},
                 {4, 48, "48"}, {5, 0, "0"}, {255, 0, "0"}};
    for (const auto& c : cases) {
        const auto players = static_cast<std::uint8_t>(c.players);
        EXPECT_EQ(tileCount(players), c.pile) << c.players;
        EXPECT_EQ(pileTextAtHandStart(players), c.handStartText) << c.players;
    }
}

// Reaching zero shows the full pile for that number of players, so "1" with three players becomes
// "62". For one player the full pile is 0.
TEST(MiddlePile, CountsDownAndShowsTheFullPileAgainWhenDrawnEmpty) {
    EXPECT_EQ(pileTextAfterDraw("48", 4), "47");
    EXPECT_EQ(pileTextAfterDraw("2", 3), "1");
    EXPECT_EQ(pileTextAfterDraw("1", 3), "62");
    EXPECT_EQ(pileTextAfterDraw("1", 1), "0");
    EXPECT_EQ(pileTextAfterDraw("0", 2), "-1");
    EXPECT_EQ(pileTextAfterDraw("", 2), "");
    EXPECT_THROW(pileTextAfterDraw("T", 2), fmt::FormatError);
}

}  // namespace
}  // namespace okey::rules
