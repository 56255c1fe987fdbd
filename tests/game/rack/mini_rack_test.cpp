/*
 * Checks how a declared hand is drawn in miniature on a player's view. miniPlacement() looks at
 * the group sizes and gives each shown group an origin, and miniHand() then lays one group's tiles
 * from such an origin, 39 apart. A group of fourteen is laid as pairs over two rows, and a single
 * tile is tilted. The small rack's own start and resting height come from the seat view's
 * position.
 */
#include "table/rules/mini_rack.h"

#include <gtest/gtest.h>

#include <vector>

namespace okey::rules {
namespace {

// Drops the tilt so that a whole layout can be compared at once; the tests check tilt separately.
std::vector<Vec2> positions(const std::vector<MiniTile>& tiles) {
    std::vector<Vec2> out;
    for (const MiniTile& t : tiles) out.push_back(t.position);
    return out;
}

// The first tile sits on the origin itself: 42, then 81, 120 and 159.
TEST(MiniHand, PlainGroupIsARowFromItsOrigin) {
    EXPECT_EQ(positions(miniHand(4, 42, -15)),
              (std::vector<Vec2>{{42, -15}, {81, -15}, {120, -15}, {159, -15}}));
    for (const MiniTile& t : miniHand(4, 42, -15)) EXPECT_FALSE(t.tilted);
    EXPECT_TRUE(miniHand(0, 0, 0).empty());
}

// Each gap is one tile step wide: from -192 the first pair starts at -153, and after -114 the next
// starts at -36. Eight tiles fill the first row this way, and the other six follow from x 120 in
// the second row without gaps.
TEST(MiniHand, PairsHandLeavesAGapBeforeEachOfItsFirstFourPairs) {
    EXPECT_EQ(positions(miniHand(14, -192, 46)), (std::vector<Vec2>{{-153, 46},
                                                                    {-114, 46},
                                                                    {-36, 46},
                                                                    {3, 46},
                                                                    {81, 46},
                                                                    {120, 46},
                                                                    {198, 46},
                                                                    {237, 46},
                                                                    {120, -15},
                                                                    {159, -15},
                                                                    {198, -15},
                                                                    {237, -15},
                                                                    {276, -15},
                                                                    {315, -15}}));
    // The second row starts at the same place whatever the origin.
    EXPECT_EQ(miniHand(14, 0, 0)[8].position, (Vec2{120, -15}));
}

// The tile lies exactly on the origin passed in, so the tilt does not shift its position.
TEST(MiniHand, ASingleTileIsTilted) {
    const std::vector<MiniTile> single = miniHand(1, kMiniApartOrigin.x, kMiniApartOrigin.y);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].position, (Vec2{-240, 68}));
    EXPECT_TRUE(single[0].tilted);
    EXPECT_EQ(kMiniTiltDegrees, -9.0f);
}

TEST(MiniPlacement, GroupOriginsByNumberOfGroups) {
    using Places = std::vector<MiniGroupPlace>;
    // Order counts as well as content, because a long group is listed ahead of the groups before
    // it.
    const auto same = [](const Places& a, const Places& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].group != b[i].group || a[i].origin != b[i].origin) return false;
        }
        return true;
    };
    // With three groups, the first one of seven or more tiles gets the lower row at (-114, -15)
    // and the other two share the upper row. Sizes 3, 7, 7 therefore pick group 1, while 6, 4, 4
    // has no long group and fills the places in order. There are seven places, so an eighth group
    // is left out of the result.
    const struct {
        const char* name;
        std::vector<std::size_t> sizes;
        Places places;
    } cases[] = {
        {"none", {}, {}},
        {"one", {14}, {{0, {-192, 46}}}},
        {"two", {7, 7}, {{0, {-192, 46}}, {1, {-114, -15}}}},
        {"three, first long", {7, 3, 4}, {{0, {-114, -15}}, {1, {-192, 46}}, {2, {42, 46}}}},
        {"three, second long", {3, 8, 3}, {{1, {-114, -15}}, {0, {-192, 46}}, {2, {42, 46}}}},
        {"three, only the third long",
         {3, 4, 7},
         {{2, {-114, -15}}, {0, {-192, 46}}, {1, {42, 46}}}},
        {"three, first of two long ones wins",
         {3, 7, 7},
         {{1, {-114, -15}}, {0, {-192, 46}}, {2, {42, 46}}}},
        {"three short", {6, 4, 4}, {{0, {-192, 46}}, {1, {42, 46}}, {2, {-192, -15}}}},
        {"four", {3, 3, 4, 4}, {{0, {-192, 46}}, {1, {42, 46}}, {2, {-192, -15}}, {3, {42, -15}}}},
        {"eight: the eighth is not shown",
         {2, 2, 2, 2, 2, 2, 2, 2},
         {{0, {-192, 46}},
          {1, {42, 46}},
          {2, {-192, -15}},
          {3, {42, -15}},
          {4, {159, -15}},
          {5, {-36, -15}},
          {6, {-36, 46}}}},
    };
    for (const auto& c : cases) EXPECT_TRUE(same(miniPlacement(c.sizes), c.places)) << c.name;
}

// The start is 52 left of and 50 below the seat view: (300, 100) gives (248, 50). The resting
// height is 122 below the view, so the rack drops by 72.
TEST(MiniRack, AppearsBelowLeftOfTheSeatViewThenDrops) {
    EXPECT_EQ(miniRackStart({300, 100}), (Vec2{248, 50}));
    EXPECT_EQ(miniRackRestY({300, 100}), -22.0f);
}

}  // namespace
}  // namespace okey::rules
