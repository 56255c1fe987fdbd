/*
 * Compares the two ways of filling the rack: a "hand" frame slides tiles in along their rows, a
 * "rehand" frame rebuilds a rack that did not match and moves tiles in both directions at once.
 * Both end on the same slots. A re-deal replaces the rack tiles but must keep the discards on the
 * table, and a broken one must change nothing. Positions are sampled in mid-movement, so the run
 * times matter as much as the final places.
 */
#include <string>
#include <vector>

#include "table/rules/rack_grid.h"
#include "tests/game/tile_events/tile_events_fixture.h"

namespace okey::test {
namespace {

using rules::bottomSlot;
using rules::topSlot;

// Where a 15-tile hand comes to rest: top columns 0..3 and 6..8, bottom columns 6..13.
std::vector<Vec2> slotsOf15() {
    std::vector<Vec2> slots = {topSlot(0), topSlot(1), topSlot(2), topSlot(3),
                               topSlot(6), topSlot(7), topSlot(8)};
    // Eight bottom tiles after the seven on top, in the order in which the tiles are dealt.
    for (int k = 6; k <= 13; ++k) slots.push_back(bottomSlot(k));
    return slots;
}

// Makes n consecutive ids: handOf("rehand", 20, 15) lists 20 to 34.
std::string handOf(const char* key, int from, int n) {
    std::string out = R"({")" + std::string(key) + R"(":[)";
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + std::to_string(from + i);
    return out + "]}";
}

TEST_F(TileEventsTest, DealtBottomRowTilesDropToTheirRowFirst) {
    playing();
    receive(handOf("hand", 1, 15));
    // Tile 6 is the last one for the top row and tile 7 the first for the bottom, so these two
    // show the split in starting height.
    EXPECT_EQ(at(*st().tilesObjArr[6].get()), (Vec2{500 + 135 * 6, 71.5f}));
    EXPECT_EQ(at(*st().tilesObjArr[7].get()), (Vec2{500 + 135 * 7, -45.5f}));
    run(0.25);
    EXPECT_EQ(at(*st().tilesObjArr[7].get()).y, -45.5f) << "only x moves";
}

TEST_F(TileEventsTest, ReDealRebuildsTheRackAndLeavesTheDiscards) {
    playing();
    dealt(14);
    Node& discard = discarded(60, 2, 3);
    const NodeHandle old = st().tilesObjArr[0];
    // Switched off by hand to show that the re-deal makes the rack respond to the pointer again.
    st().istakaObj->get<CanvasGroup>()->setBlocksRaycasts(false);

    receive(handOf("rehand", 20, 15));
    EXPECT_FALSE(old) << "the client's tiles are destroyed";
    ASSERT_EQ(st().endTilesArr.size(), 1u);
    // Compares addresses: the discard must be the very same node, not a copy made anew.
    EXPECT_EQ(st().endTilesArr[0].get(), &discard);
    ASSERT_EQ(st().tilesObjArr.size(), 15u);
    Node& bottom = *st().tilesObjArr[7].get();
    EXPECT_EQ(at(bottom), (Vec2{500 + 135 * 7, 71.5f})) << "no drop to the bottom row first";
    // Part-way through the movement: y must lie strictly between the top row's 71.5 and the bottom
    // row's -45.5.
    run(0.15);
    EXPECT_LT(at(bottom).y, 71.5f) << "both coordinates move at once";
    EXPECT_GT(at(bottom).y, -45.5f);
    run(0.2);
    const std::vector<Vec2> slots = slotsOf15();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Node& t = *st().tilesObjArr[i].get();
        EXPECT_EQ(at(t), slots[i]) << i;
        EXPECT_EQ(t.name(), "Tile(" + std::to_string(20 + i) + ")");
        EXPECT_EQ(t.get<StatusScript>()->uniq, std::to_string(20 + i));
    }
    EXPECT_EQ(toast(), "Uyumsuz el veya hatalı bağlantı");
    EXPECT_TRUE(st().istakaObj->get<CanvasGroup>()->blocksRaycasts());
}

TEST_F(TileEventsTest, ABrokenReDealLeavesTheRackAsItWas) {
    playing();
    dealt(14);
    // An id past the 106 tiles, an id that is no number, and a hand of 16.
    for (const char* bad : {R"({"rehand":[1,2,107]})", R"({"rehand":[1,"x"]})",
                            R"({"rehand":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]})"}) {
        ws->clearSent();
        receive(bad);
        ASSERT_EQ(sent().size(), 1u) << bad;
        EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")")) << bad;
        ASSERT_EQ(st().tilesObjArr.size(), 14u) << bad;
        // The size alone would also fit a rack that was destroyed and left with dead handles.
        EXPECT_TRUE(st().tilesObjArr[0]) << bad;
    }
}

}  // namespace
}  // namespace okey::test
