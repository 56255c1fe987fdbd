/*
 * Deals hands with "hand" frames and checks the tiles that result: where they start and rest, how
 * they are painted, and what a refused or repeated deal does to the rack. Painting depends on the
 * indicator, so a test that looks at the okey sends "gosterge" before the hand. Tile ids run
 * through two sets of 52, four colours of 13 numbers each, followed by the fake okeys. Resting
 * positions are compared exactly with the slots of the rack rules.
 */
#include <string>
#include <vector>

#include "table/rules/rack_grid.h"
#include "tests/game/table_scene/table_fixture.h"

namespace okey::test {
namespace {

class Tiles : public TableTest {
  protected:
    void seated() {
        atTable();
        receive(players({player(1, "Ayşe", "9001", "77"), player(2, "Ali", "501")}));
        run(0.6);
        ws->clearSent();
    }

    // Ids count up from 1, so hand(14) is {"hand":[1,...,14]} and tile i carries the id i + 1.
    static std::string hand(int tiles) {
        std::string out = R"({"hand":[)";
        for (int i = 0; i < tiles; ++i) out += (i ? "," : "") + std::to_string(i + 1);
        return out + "]}";
    }

    // at() throws when the deal made too few tiles, instead of reading past the end.
    Node& tile(int i) { return *st().tilesObjArr.at(i).get(); }
    Label& number(Node& t) { return *t.child(1)->get<Label>(); }
};

// With 15 tiles the player has the extra one and may discard at once; with 14 he may not.
struct DealCase {
    int tiles;
    bool mayDiscard;
    std::vector<Vec2> slots;
};

class Deal : public Tiles, public ::testing::WithParamInterface<DealCase> {};

TEST_P(Deal, TilesSlideInFromTheRightAndRestExactlyOnTheirSlots) {
    const DealCase c = GetParam();
    seated();
    // Any value other than 0 will do; it makes the reset by the deal visible.
    st().lastThrowTile = 9;
    receive(hand(c.tiles));
    ASSERT_EQ(st().tilesObjArr.size(), c.slots.size());
    EXPECT_EQ(st().iat, c.mayDiscard);
    EXPECT_EQ(st().lastThrowTile, 0);
    EXPECT_EQ(at(tile(0)), (Vec2{500, 71.5f})) << "each starts off the rack's right end";
    // Tiles start 135 apart: tile i begins at x = 500 + 135 × i, so tile 1 is at 635.
    EXPECT_EQ(at(tile(1)).x, 635);
    run(0.25);
    // Tile 3 began at 500 + 135 × 3 = 905, the same value as this bound, so being below it means
    // the tile is on its way left.
    EXPECT_LT(at(tile(3)).x, 635 + 135 * 2);
    run(0.3);
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
        Node& t = tile(static_cast<int>(i));
        // Compared exactly: the rack's rules find tiles by their exact slot values.
        EXPECT_EQ(at(t), c.slots[i]) << i;
        EXPECT_EQ(t.parent(), st().istakaObj.get());
        EXPECT_TRUE(t.active());
        EXPECT_EQ(t.name(), "Tile(" + std::to_string(i + 1) + ")");
        EXPECT_EQ(t.get<StatusScript>()->uniq, std::to_string(i + 1));
    }
}

std::vector<Vec2> dealt(int tiles) {
    using namespace rules;
    std::vector<Vec2> slots = {topSlot(0), topSlot(1), topSlot(2), topSlot(3),
                               topSlot(6), topSlot(7), topSlot(8)};
    // Seven tiles fill the top row and the rest go below from column 6: 14 tiles end at column 12,
    // 15 at column 13.
    for (int k = 6; k < 6 + tiles - 7; ++k) slots.push_back(bottomSlot(k));
    return slots;
}

INSTANTIATE_TEST_SUITE_P(FourteenAndFifteen, Deal,
                         ::testing::Values(DealCase{14, false, dealt(14)},
                                           DealCase{15, true, dealt(15)}));

TEST_F(Tiles, TilesArePaintedFromTheIndicatorOfTheHand) {
    seated();
    receive(R"({"gosterge":"65","ucret":"1000","canak":"2000"})");  // red 13, second set
    EXPECT_EQ(st().okey, 1);
    // Ids 1 and 53 are the red 1 of either set, as 53 - 52 = 1, and 105 is a fake okey. Ids 14 and
    // 40 are the 1s of the second and fourth colours; 104 - 52 = 52 is the last 13.
    receive(R"({"hand":[1,53,105,14,40,104]})");
    run(0.6);
    Node& okeyTile = tile(0);
    EXPECT_EQ(number(okeyTile).text(), "1") << "after a 13 comes the 1";
    EXPECT_EQ(number(okeyTile).color(), number(*st().GostergeObj.get()).color());
    EXPECT_FALSE(okeyTile.child(0)->active()) << "the okey hides its face element";
    Node& secondRed1 = tile(1);
    EXPECT_EQ(secondRed1.get<StatusScript>()->chip, "1");
    EXPECT_FALSE(secondRed1.child(0)->active()) << "both red 1s are the okey";
    Node& fake = tile(2);
    EXPECT_EQ(number(fake).text(), "*");
    // Its face shows "*", but its value follows the hand: the okey here is the red 1, so chip is
    // 1.
    EXPECT_EQ(fake.get<StatusScript>()->chip, "1") << "a fake okey stands for the okey";
    EXPECT_TRUE(fake.child(0)->active());
    EXPECT_EQ(number(tile(3)).text(), "1");
    EXPECT_EQ(number(tile(3)).color(), st().colours.black);
    EXPECT_EQ(number(tile(4)).color(), st().colours.yellow);
    EXPECT_EQ(number(tile(5)).text(), "13");
    EXPECT_EQ(number(tile(5)).color(), st().colours.yellow);
}

TEST_F(Tiles, ABrokenHandLeavesTheRackAsItWas) {
    seated();
    receive(hand(14));
    run(0.6);
    // An id of 0, an id that is no number, and one tile too many. The first two begin with good
    // ids, so the old rack would suffer if tiles were replaced before the whole list was checked.
    for (const char* bad : {R"({"hand":[1,2,0]})", R"({"hand":[1,2,"x"]})",
                            R"({"hand":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]})"}) {
        ws->clearSent();
        receive(bad);
        ASSERT_EQ(sent().size(), 1u) << bad;
        EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")")) << bad;
        EXPECT_EQ(st().tilesObjArr.size(), 14u) << bad;
        EXPECT_TRUE(st().tilesObjArr[0]) << bad;
    }
}

TEST_F(Tiles, FreeSlotAndPileCountOnTheDealtRack) {
    seated();
    receive(hand(15));
    run(0.6);
    // Top row: columns 0..3 and 6..8; the first free slot is found right of the last top tile.
    EXPECT_EQ(game->PullNull2(), (Vec2{188, 71.5f}));
    // For two players the pile is 106 - 2 × 14 - 1 - 1 = 76, the same sum that gives 48 for four.
    EXPECT_EQ(game->tileCount(), 76);
    receive(R"({"gosterge":"1","canak":"0"})");
    EXPECT_EQ(textOf(st().PullObj, 1), "76");
}

TEST_F(Tiles, ANewDealReplacesTheRack) {
    seated();
    receive(hand(14));
    run(0.6);
    // Kept from before the second deal, so it can report whether the node itself was destroyed.
    const NodeHandle old = st().tilesObjArr[0];
    receive(hand(15));
    EXPECT_FALSE(old) << "the previous hand's tiles are destroyed";
    EXPECT_EQ(st().tilesObjArr.size(), 15u);
}

TEST_F(Tiles, ShownHandTilesAreHalfSizeAndLetThePointerThrough) {
    seated();
    Node& shown = game->makeMiniTile(66, {-192, 46});
    EXPECT_EQ(shown.parent(), st().istakaMiniObj.get());
    EXPECT_EQ(shown.name(), "Tile(66)");
    // chip is the id within one set, 66 - 52 = 14, so the colour is still part of it.
    EXPECT_EQ(shown.get<StatusScript>()->chip, "14");
    EXPECT_EQ(shown.localScale().x, 0.5f);
    EXPECT_EQ(shown.localScale().y, 0.5f);
    EXPECT_FALSE(shown.get<CanvasGroup>()->blocksRaycasts());
    // One past the last of the 106 tiles.
    EXPECT_THROW(game->makeMiniTile(107, {0, 0}), std::out_of_range);
}

}  // namespace
}  // namespace okey::test
