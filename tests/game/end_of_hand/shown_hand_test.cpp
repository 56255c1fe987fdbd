/*
 * Checks how a finished hand is laid out on the small rack when a "mini" message arrives, and what
 * else that message ends: the hand, the turn display and a seated player's streak. mini() builds
 * messages with consecutive tile ids, so a tile's name tells which group it came from. laid() then
 * reads names and positions back in laying order, which the tests compare with fixed numbers or
 * with the placement rules. The tiles follow two fixed children of the rack, so shownTiles()
 * starts at the third child.
 */
#include <cctype>
#include <string>
#include <vector>

#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "table/rules/mini_rack.h"
#include "tests/game/end_of_hand/end_of_hand_fixture.h"

namespace okey::test {
namespace {

class ShownHand : public EndOfHandTest {
  protected:
    // A "mini" message for seat p whose groups hold consecutive tile ids from 1.
    static std::string mini(const std::vector<std::size_t>& sizes, std::string_view p = "2",
                            const std::vector<int>& apart = {}) {
        // The ids run on from one group to the next: sizes {3, 3, 7} give [1,2,3], [4,5,6] and
        // [7,...,13].
        std::string groups;
        int id = 1;
        for (std::size_t g = 0; g < sizes.size(); ++g) {
            std::vector<int> ids;
            for (std::size_t k = 0; k < sizes[g]; ++k) ids.push_back(id++);
            groups += (g ? "," : "") + idList(ids);
        }
        return R"({"mini":[)" + groups + R"(],"b":)" + idList(apart) + R"(,"p":")" +
               std::string(p) + R"("})";
    }

    // Comparing name and position together also catches a right layout filled with the wrong
    // tiles.
    struct Laid {
        std::string name;
        Vec2 at;
        friend bool operator==(const Laid&, const Laid&) = default;
    };
    std::vector<Laid> laid() {
        std::vector<Laid> out;
        for (Node* tile : shownTiles()) out.push_back({tile->name(), at(*tile)});
        return out;
    }
};

// Calls miniHand() directly with an origin instead of sending a message. On the top row the tiles
// of a pair are 39 apart and the next pair starts 78 further on: -153, -114, then -36. The bottom
// row lies 61 lower and has no room for gaps, as 120 + 5 * 39 = 315.
TEST_F(ShownHand, PairsHandLeavesGapsOnTopAndEndsOnTheBottomRow) {
    seatedAmongFour();
    std::vector<int> ids;
    for (int id = 1; id <= 14; ++id) ids.push_back(id);
    const json::Document pairs = json::Document::parse(idList(ids));
    game->miniHand(pairs.root(), -192, 46);
    const std::vector<Node*> tiles = shownTiles();
    ASSERT_EQ(tiles.size(), 14u);
    const std::vector<float> topX{-153, -114, -36, 3, 81, 120, 198, 237};
    for (std::size_t k = 0; k < topX.size(); ++k)
        EXPECT_EQ(at(*tiles[k]), (Vec2{topX[k], 46})) << "tile " << k;
    EXPECT_EQ(at(*tiles[8]), (Vec2{120, -15})) << "the ninth tile opens the bottom row";
    EXPECT_EQ(at(*tiles[13]), (Vec2{315, -15}));
    for (Node* tile : tiles) {
        EXPECT_EQ(tile->localScale(), (Vec3{0.5f, 0.5f, 1}));
        EXPECT_FALSE(tile->get<CanvasGroup>()->blocksRaycasts());
        EXPECT_FALSE(tile->get<Image>()->raycastTarget());
        EXPECT_EQ(tile->rotationZ(), 0.f) << "only a tile alone is tilted";
    }
    EXPECT_EQ(tiles[0]->name(), "Tile(1)");
    EXPECT_EQ(tiles[0]->get<StatusScript>()->chip, "1");
}

// The text in what becomes the test's name, and sizes gives the number of tiles in each group.
struct PlacementCase {
    const char* what;
    std::vector<std::size_t> sizes;
};

class Placement : public ShownHand, public ::testing::WithParamInterface<PlacementCase> {};

// The numbers are the rules' own; here the scene must lay exactly those tiles, in that order.
TEST_P(Placement, SceneLaysTheGroupsWhereTheRulesPlaceThem) {
    const PlacementCase& c = GetParam();
    seatedAmongFour();
    receive(mini(c.sizes));
    ASSERT_TRUE(sent().empty()) << sent()[0];

    // Running sums give the first tile id of each group: sizes {3, 3, 7} yield 1, 4, 7, 14, so
    // group 2 starts at Tile(7). The final sum belongs to no group.
    std::vector<int> firstId{1};
    for (std::size_t size : c.sizes) firstId.push_back(firstId.back() + static_cast<int>(size));
    std::vector<Laid> expected;
    // The rules may place groups in another order than the message lists them, or leave one out,
    // so the id is looked up through place.group and not through the loop's position.
    for (const rules::MiniGroupPlace& place : rules::miniPlacement(c.sizes)) {
        const auto tiles = rules::miniHand(c.sizes[place.group], place.origin.x, place.origin.y);
        for (std::size_t k = 0; k < tiles.size(); ++k)
            expected.push_back(
                {"Tile(" + std::to_string(firstId[place.group] + static_cast<int>(k)) + ")",
                 tiles[k].position});
    }
    EXPECT_EQ(laid(), expected);
    for (Node* tile : shownTiles()) {
        EXPECT_EQ(tile->localScale(), (Vec3{0.5f, 0.5f, 1}));
        EXPECT_FALSE(tile->get<CanvasGroup>()->blocksRaycasts());
    }
}

INSTANTIATE_TEST_SUITE_P(
    GroupCounts, Placement,
    ::testing::Values(
        PlacementCase{"none", {}}, PlacementCase{"one", {14}}, PlacementCase{"two", {4, 3}},
        PlacementCase{"three first long", {7, 3, 3}}, PlacementCase{"three second long", {3, 8, 3}},
        PlacementCase{"three third long", {3, 3, 7}}, PlacementCase{"three short", {3, 3, 3}},
        PlacementCase{"four", {3, 3, 3, 3}}, PlacementCase{"five", {3, 3, 3, 3, 3}},
        PlacementCase{"six", {3, 3, 3, 3, 3, 3}}, PlacementCase{"seven", {3, 3, 3, 3, 3, 3, 3}},
        PlacementCase{"eight: the last not shown", {3, 3, 3, 3, 3, 3, 3, 3}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "three first long" becomes
        // three_first_long. The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name;
        for (char ch : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// Pins the numbers for one case without asking the rules, so an error there cannot hide. The third
// group is laid first, which puts Tile(7) at index 0 and the first group's tiles from index 7.
TEST_F(ShownHand, ALongThirdGroupTakesTheBottomRowAlone) {
    seatedAmongFour();
    receive(mini({3, 3, 7}));
    const std::vector<Node*> tiles = shownTiles();
    ASSERT_EQ(tiles.size(), 13u);
    EXPECT_EQ(tiles[0]->name(), "Tile(7)");
    EXPECT_EQ(at(*tiles[0]), (Vec2{-114, -15}));
    EXPECT_EQ(at(*tiles[7]), (Vec2{-192, 46}));
    EXPECT_EQ(at(*tiles[10]), (Vec2{42, 46}));
}

// Tiles from "b" come after the group tiles, here at index 3. A second one lies 39 to the right,
// and its presence also takes the tilt of -9 away from the first.
TEST_F(ShownHand, ATileApartIsTiltedAtTheTopLeft) {
    seatedAmongFour();
    receive(mini({3}, "2", {66}));
    std::vector<Node*> tiles = shownTiles();
    ASSERT_EQ(tiles.size(), 4u);
    Node& apart = *tiles[3];
    EXPECT_EQ(apart.name(), "Tile(66)");
    EXPECT_EQ(apart.get<StatusScript>()->chip, "14");
    EXPECT_EQ(at(apart), (Vec2{-240, 68}));
    EXPECT_EQ(apart.rotationZ(), -9.f);

    receive(mini({3}, "2", {66, 67}));
    tiles = shownTiles();
    ASSERT_EQ(tiles.size(), 5u);
    EXPECT_EQ(at(*tiles[4]), (Vec2{-201, 68}));
    EXPECT_EQ(tiles[3]->rotationZ(), 0.f) << "two tiles apart lie straight";
}

TEST_F(ShownHand, ReplacesThePreviousHandAndDropsBesideTheSeat) {
    seatedAmongFour();
    receive(mini({3, 3}, "3"));
    // The handle turns false once its node is destroyed, so the old tile can be asked about after
    // the second message.
    const NodeHandle old = shownTiles()[0]->handle();
    run(1);

    const Vec3 seat2 = view(2).localPosition();
    receive(mini({4}, "2"));
    EXPECT_FALSE(old) << "the previous hand's tiles are destroyed at once";
    EXPECT_EQ(miniRack().childCount(), 2 + 4);
    EXPECT_EQ(miniRack().child(0)->name(), "TebriklerButton");
    EXPECT_TRUE(miniRack().active());
    EXPECT_EQ(at(miniRack()), (Vec2{seat2.x - 52, seat2.y - 50}));
    // The rack falls 72 units, from 50 to 122 below the seat's height, in 0.4 s. The checks come
    // at 0.2, 0.36 and 0.43 s, on either side of the end.
    run(0.2);
    EXPECT_LT(miniRack().localPosition().y, seat2.y - 50);
    EXPECT_GT(miniRack().localPosition().y, seat2.y - 122);
    run(0.16);
    EXPECT_NE(miniRack().localPosition().y, seat2.y - 122) << "still on its way before 0.4 s";
    run(0.07);
    EXPECT_EQ(at(miniRack()), (Vec2{seat2.x - 52, seat2.y - 122}));
}

// The second message carries "x" with a turn, which is applied after the hand is shown, so seat 3
// gets the turn display instead of a cleared one.
TEST_F(ShownHand, EndsTheHandAndTheStreakOfASeatedPlayer) {
    seatedAmongFour();
    receive(R"({"gosterge":"7","canak":"0"})");
    receive(R"({"t":"1"})");
    ASSERT_TRUE(ring(1).active());
    st().woncount = 3;
    receive(mini({3}));
    EXPECT_FALSE(st().playing);
    EXPECT_EQ(st().woncount, 0);
    EXPECT_EQ(plays("Audio/finish"), 1);
    EXPECT_FALSE(ring(1).active()) << "no turn member: the turn display is cleared";
    EXPECT_EQ(st().turnTime, 0);

    receive(R"({"mini":[],"b":[],"p":"1","x":{"t":"3"}})");
    EXPECT_TRUE(ring(3).active());
    EXPECT_EQ(st().turn, 3);
}

// The player sits at no seat here, so the hand is shown but his count of 2 stays.
TEST_F(ShownHand, AWatcherKeepsTheStreakCount) {
    atTable();
    receive(players({player(2, "Ali", "501", "2"), player(3, "Veli", "502", "3")}));
    st().woncount = 2;
    receive(mini({3}, "3"));
    EXPECT_EQ(st().woncount, 2);
    EXPECT_EQ(shownTiles().size(), 3u);
}

// The bad messages carry two tiles and the shown hand has three, so a count of 3 proves the old
// hand survived. In the last one only the turn in "x" is wrong, which means that part too is
// checked before the rack is touched.
TEST_F(ShownHand, ABrokenMessageKeepsTheShownHand) {
    seatedAmongFour();
    receive(mini({3}, "2"));
    for (const char* bad :
         {R"({"mini":[[1,107]],"b":[],"p":"2"})", R"({"mini":[[1,2]],"b":["x"],"p":"2"})",
          R"({"mini":[[1,2]],"b":[],"p":"5"})", R"({"mini":[[1,2]],"b":[],"p":""})",
          R"({"mini":[[1,2]],"b":[],"p":"2","x":{"t":"9"}})"}) {
        ws->clearSent();
        receive(bad);
        ASSERT_EQ(sent().size(), 1u) << bad;
        EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")")) << bad;
        EXPECT_EQ(shownTiles().size(), 3u) << bad;
    }
}

}  // namespace
}  // namespace okey::test
