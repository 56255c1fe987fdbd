/*
 * Tests the rules from single tiles up to a whole finished hand. A tile id first becomes a role,
 * its face and whether it is wild under the okey in play; runs, sets and splits are then judged on
 * roles, in the order the tiles lie. checkDeclaration comes last and takes the groups a player
 * lays down, his finishing tile and his rack. Its tests share kMelds and the rack built from it,
 * and the refused hands each change one thing about them.
 */
#include <gtest/gtest.h>

#include "server/game/declaration.h"
#include "server/game/melds.h"
#include "server/game/tiles.h"
#include "tests/server/tile_ids.h"

namespace okey::server {
namespace {

// Tile ids of the first set equal their face.
using namespace test_tiles;
// Holds for ids 1 to 52. Given 53 it would return 105, which is the fake okey.
constexpr TileId second(TileId id) {
    return id + 52;
}
constexpr TileId kFake = 105;

// With the indicator red 4, the okey is red 5: both red 5s are wild, fake okeys are red 5.
constexpr Face kOkey = 5;

TEST(Tiles, FacesColoursAndOkey) {
    EXPECT_EQ(printedFace(53), 1);
    EXPECT_EQ(printedFace(104), 52);
    EXPECT_EQ(printedFace(105), 0);
    EXPECT_EQ(colourOf(52), Colour::yellow);
    EXPECT_EQ(numberOf(52), 13);
    // The okey is the next number in the indicator's colour, and 13 wraps to the 1 of that colour:
    // yellow 13 is face 52, so its okey is yellow 1, face 40.
    EXPECT_EQ(okeyFaceFor(13), 1);
    EXPECT_EQ(okeyFaceFor(52), 40);
    EXPECT_EQ(okeyFaceFor(12), 13);
    EXPECT_TRUE(roleOf(R(5), kOkey).wild);
    EXPECT_TRUE(roleOf(second(R(5)), kOkey).wild);
    EXPECT_FALSE(roleOf(kFake, kOkey).wild);
    EXPECT_EQ(roleOf(kFake, kOkey).face, R(5));
}

struct GroupCase {
    const char* what;
    // In the order they are laid, which decides some cases: an okey after 13-1 has no number to
    // stand for, though the same okey before the 13 would be a 12.
    std::vector<TileId> tiles;
    bool run;
    bool set;
};

class Groups : public testing::TestWithParam<GroupCase> {};

// Both checks run on every row, so a row also proves that a run is not taken for a set or the
// other way round.
TEST_P(Groups, RunOrSet) {
    const auto& c = GetParam();
    const auto roles = rolesOf(c.tiles, kOkey);
    EXPECT_EQ(isRun(roles), c.run) << c.what;
    EXPECT_EQ(isSet(roles), c.set) << c.what;
}

// The cases are numbered in the test names, so the text in what is how a failure is recognised.
// R(5) acts as a wild tile in these rows, as in K1-R5-K3 where it stands for K2, while kFake is a
// plain red 5 and fits between R4 and R6 but not K4 and K6. Five tiles cannot form a set even with
// an okey, as there are four colours.
INSTANTIATE_TEST_SUITE_P(
    Table, Groups,
    testing::Values(GroupCase{"run of three", {K(1), K(2), K(3)}, true, false},
                    GroupCase{"run laid high to low", {K(9), K(8), K(7)}, true, false},
                    GroupCase{"run of two is too short", {K(1), K(2)}, false, false},
                    GroupCase{"mixed colours", {K(1), B(2), K(3)}, false, false},
                    GroupCase{"gap", {K(1), K(2), K(4)}, false, false},
                    GroupCase{"12-13-1", {B(12), B(13), B(1)}, true, false},
                    GroupCase{"11-12-13-1", {B(11), B(12), B(13), B(1)}, true, false},
                    GroupCase{"nothing after 1", {B(13), B(1), B(2)}, false, false},
                    GroupCase{"okey fills a gap", {K(1), R(5), K(3)}, true, false},
                    GroupCase{"okey extends past 13 to 1", {K(12), K(13), R(5)}, true, false},
                    GroupCase{"okey cannot follow the 1", {K(13), K(1), R(5)}, false, false},
                    GroupCase{"fake okey is red 5", {R(4), kFake, R(6)}, true, false},
                    GroupCase{"fake okey is not wild", {K(4), kFake, K(6)}, false, false},
                    GroupCase{"set of three", {R(7), K(7), B(7)}, false, true},
                    GroupCase{"set of four", {R(7), K(7), B(7), Y(7)}, false, true},
                    GroupCase{"set with a colour twice", {R(7), K(7), second(K(7))}, false, false},
                    GroupCase{"set of five", {R(7), K(7), B(7), Y(7), R(5)}, false, false},
                    GroupCase{"set with an okey", {R(9), R(5), B(9)}, false, true},
                    GroupCase{"set numbers differ", {R(9), K(8), B(9)}, false, false}));

// The distance is the number of steps between two tiles of one colour, with the 1 also counting as
// 14: from 1 to 12 is 2 steps, not 11. Going on from 13 through 1 to 2 is not allowed, so that
// pair stays 11 apart. Different colours and equal faces give 0, and swapping the tiles changes
// nothing.
TEST(Groups, RunDistance) {
    struct Case {
        TileId a, b;
        int apart;
    } cases[] = {{K(1), K(2), 1}, {K(1), K(13), 1}, {K(1), K(12), 2},       {K(13), K(2), 11},
                 {K(9), K(4), 5}, {K(3), B(3), 0},  {K(3), second(K(3)), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(runDistance(roleOf(c.a, kOkey), roleOf(c.b, kOkey)), c.apart)
            << c.a << " " << c.b;
        EXPECT_EQ(runDistance(roleOf(c.b, kOkey), roleOf(c.a, kOkey)), c.apart)
            << c.b << " " << c.a;
    }
}

TEST(Groups, SideBySideMeldsSplit) {
    // The client groups tiles by gaps, so a set and a run may touch.
    const std::vector<TileId> touching = {R(7), K(7), B(7), Y(1), Y(2), Y(3)};
    EXPECT_TRUE(splitsIntoMelds(rolesOf(touching, kOkey)));
    // Without Y3 the set still stands, but the two yellow tiles left over are too few for a run.
    const std::vector<TileId> broken = {R(7), K(7), B(7), Y(1), Y(2)};
    EXPECT_FALSE(splitsIntoMelds(rolesOf(broken, kOkey)));
}

// A finished rack: four melds of 14 tiles and a 15th to put down.
const std::vector<std::vector<TileId>> kMelds = {
    {K(1), K(2), K(3)}, {B(12), B(13), B(1)}, {R(8), K(8), Y(8), B(8)}, {Y(2), Y(3), Y(4), Y(5)}};

std::vector<TileId> rackOf(const std::vector<std::vector<TileId>>& groups, TileId finishing) {
    // The finishing tile goes in first, so dropping the last tile of a rack removes one from the
    // melds and leaves the finishing tile held.
    std::vector<TileId> rack{finishing};
    for (const auto& g : groups) rack.insert(rack.end(), g.begin(), g.end());
    return rack;
}

TEST(Declaration, ValidMeldsAndPairs) {
    auto result = checkDeclaration(kMelds, R(11), rackOf(kMelds, R(11)), kOkey);
    EXPECT_EQ(result.verdict, DeclarationVerdict::valid);
    EXPECT_EQ(result.kind, FinishKind::melds);

    // Seven pairs laid as groups of 4, 4 and 6 tiles: a group may hold several pairs side by side.
    // The fake okey counts as a red 5 here, and its partner is a real okey.
    const std::vector<std::vector<TileId>> pairs = {
        {K(1), second(K(1)), B(9), second(B(9))},
        {Y(3), second(Y(3)), R(5), K(12)},  // the okey pairs with anything
        {kFake, second(R(5)), R(2), second(R(2)), Y(13), second(Y(13))}};
    result = checkDeclaration(pairs, R(11), rackOf(pairs, R(11)), kOkey);
    EXPECT_EQ(result.verdict, DeclarationVerdict::valid);
    EXPECT_EQ(result.kind, FinishKind::pairs);
}

TEST(Declaration, FinishingTileMayAppearInAGroup) {
    auto groups = kMelds;
    // The last group is now Y2 to Y5 with R11, which is no run by itself. The hand is still valid,
    // so the finishing tile is set aside before the groups are judged, and naming it there does
    // not count as a second copy.
    groups.back().push_back(R(11));
    EXPECT_EQ(checkDeclaration(groups, R(11), rackOf(kMelds, R(11)), kOkey).verdict,
              DeclarationVerdict::valid);
}

TEST(Declaration, RefusedHands) {
    const auto rack = rackOf(kMelds, R(11));
    auto unfinished = kMelds;
    // The same 14 tiles are laid, so the rack matches and the broken groups are what gets the hand
    // refused.
    std::swap(unfinished[0][0], unfinished[3][0]);  // K1 into the yellow run
    EXPECT_EQ(checkDeclaration(unfinished, R(11), rack, kOkey).verdict,
              DeclarationVerdict::notFinished);

    auto notHeld = kMelds;
    // A proper run, so the refusal can come only from tiles that are not on the rack.
    notHeld[0] = {K(4), K(5), K(6)};
    EXPECT_EQ(checkDeclaration(notHeld, R(11), rack, kOkey).verdict,
              DeclarationVerdict::notHisRack);

    EXPECT_EQ(checkDeclaration(kMelds, R(12), rack, kOkey).verdict, DeclarationVerdict::notHisRack)
        << "the finishing tile must be on his rack";

    auto missing = kMelds;
    // Y2-Y3-Y4 is still a run and every group is valid, but 13 tiles do not account for the rack.
    missing[3].pop_back();
    EXPECT_EQ(checkDeclaration(missing, R(11), rack, kOkey).verdict, DeclarationVerdict::notHisRack)
        << "a tile of the rack left out";

    auto twice = kMelds;
    // The count is still 14, so comparing sizes would miss it: Y2 is used twice and Y5 not at all.
    // The last group is no run either, yet the verdict is notHisRack, so the rack mismatch takes
    // precedence over unfinished melds.
    twice[3].back() = Y(2);
    EXPECT_EQ(checkDeclaration(twice, R(11), rack, kOkey).verdict, DeclarationVerdict::notHisRack)
        << "one tile named twice";

    std::vector<TileId> fourteen = rack;
    fourteen.pop_back();
    EXPECT_EQ(checkDeclaration(kMelds, R(11), fourteen, kOkey).verdict,
              DeclarationVerdict::notHisRack)
        << "only a fifteen-tile rack can finish";
}

}  // namespace
}  // namespace okey::server
