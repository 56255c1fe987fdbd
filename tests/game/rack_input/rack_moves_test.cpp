/*
 * Moves tiles about on the own rack and checks where each one comes to rest. The Shift cases drop
 * a tile on another one and follow the run that makes way, and DropRefused lets a tile go where it
 * has no slot and expects it back. The remaining tests cover the grip, a drop on a free slot and
 * the short lock after a drop. Resting positions are compared only after 0.3 s, when the slides
 * are over.
 */
#include <map>
#include <vector>

#include "tests/game/rack_input/rack_fixture.h"

namespace okey::test {
namespace {

using rules::bottom;
using rules::top;

struct Placed {
    int id;
    int column;
    float row;
};

// The half that is hit picks the side tried first: the left half pushes the target's run right,
// the right half or the very centre pushes it left. If that side has no free slot before the
// rack's edge, the other side is used. If neither has, the target moves to the same column of the
// other row.
struct ShiftCase {
    const char* name;
    std::vector<Placed> tiles;
    int dragged;
    int target;
    Vec2 offset;  // from the target's centre to where the tile is let go: x < 0 its left half
    // Only the tiles listed are checked, so the full-row cases name five of their fifteen.
    std::vector<Placed> after;
};

class Shift : public RackTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(Shift, DroppedTileTakesTheTargetsColumn) {
    const ShiftCase& c = GetParam();
    seated();
    std::map<int, Node*> tiles;
    for (const Placed& p : c.tiles) tiles[p.id] = &lay(p.id, p.column, p.row);
    Node& target = *tiles.at(c.target);
    // Taken before the drag, because the shift moves the target away from this point.
    const Vec2 over = centre(target);
    drag(centre(*tiles.at(c.dragged)), {over.x + c.offset.x, over.y + c.offset.y});
    frames(0.3);
    for (const Placed& p : c.after)
        // Exactly: the rack's rules find tiles by their exact slot values.
        EXPECT_EQ(at(*tiles.at(p.id)), slot(p.column, p.row)) << "tile " << p.id;
    EXPECT_EQ(st().tilesObjArr.size(), c.tiles.size());
    EXPECT_TRUE(sent().empty()) << "the layout of the rack is the player's own";
}

// The id is the column plus one, so target 7 of the full-row cases sits in column 6.
std::vector<Placed> fullTopRowAnd(Placed extra) {
    std::vector<Placed> tiles;
    for (int k = 0; k < rules::kRackColumns; ++k) tiles.push_back({k + 1, k, top});
    tiles.push_back(extra);
    return tiles;
}

// In RightIntoRoom tile 20 hits the left half of tile 2 in column 4, so tiles 2 and 3 go from
// columns 4 and 5 to 5 and 6; the run ends at the gap, and tile 9 in column 10 stays. In
// RightClosedAtColumn13SoLeft columns 11 to 13 are full up to the edge, so tiles 2 and 1 go left
// to 10 and 9 instead.
INSTANTIATE_TEST_SUITE_P(
    Rack, Shift,
    ::testing::Values(
        ShiftCase{"RightIntoRoom",
                  {{1, 3, top}, {2, 4, top}, {3, 5, top}, {9, 10, top}, {20, 0, bottom}},
                  20,
                  2,
                  {-20, 10},
                  {{20, 4, top}, {2, 5, top}, {3, 6, top}, {1, 3, top}, {9, 10, top}}},
        ShiftCase{"LeftIntoRoom",
                  {{1, 3, top}, {2, 4, top}, {3, 5, top}, {20, 0, bottom}},
                  20,
                  2,
                  {20, 10},
                  {{20, 4, top}, {2, 3, top}, {1, 2, top}, {3, 5, top}}},
        ShiftCase{"RightClosedAtColumn13SoLeft",
                  {{1, 10, top}, {2, 11, top}, {3, 12, top}, {4, 13, top}, {20, 0, bottom}},
                  20,
                  2,
                  {-20, 10},
                  {{20, 11, top}, {2, 10, top}, {1, 9, top}, {3, 12, top}, {4, 13, top}}},
        ShiftCase{"LeftClosedAtColumn0SoRight",
                  {{1, 0, top}, {2, 1, top}, {3, 2, top}, {20, 8, bottom}},
                  20,
                  2,
                  {20, 10},
                  {{20, 1, top}, {2, 2, top}, {3, 3, top}, {1, 0, top}}},
        ShiftCase{"BottomRow",
                  {{1, 5, bottom}, {2, 6, bottom}, {20, 0, top}},
                  20,
                  1,
                  {-20, 10},
                  {{20, 5, bottom}, {1, 6, bottom}, {2, 7, bottom}}},
        ShiftCase{"WithinItsOwnRow",
                  {{1, 2, top}, {2, 3, top}, {3, 4, top}, {20, 9, top}},
                  20,
                  2,
                  {-20, 10},
                  {{20, 3, top}, {2, 4, top}, {3, 5, top}, {1, 2, top}}},
        // Let go right on the target's slot, the dropped tile is no part of the run it shifts.
        ShiftCase{"OnTheTargetsVeryCentre",
                  {{20, 0, bottom}, {1, 3, top}, {2, 4, top}, {3, 5, top}},
                  20,
                  2,
                  {0, 0},
                  {{20, 4, top}, {2, 3, top}, {1, 2, top}, {3, 5, top}}},
        ShiftCase{"BothClosedFromTheLeftHalfSwapsRows",
                  fullTopRowAnd({20, 2, bottom}),
                  20,
                  7,
                  {-20, 10},
                  {{20, 6, top}, {7, 6, bottom}, {6, 5, top}, {8, 7, top}, {14, 13, top}}},
        ShiftCase{"BothClosedFromTheRightHalfSwapsRows",
                  fullTopRowAnd({20, 2, bottom}),
                  20,
                  7,
                  {20, 10},
                  {{20, 6, top}, {7, 6, bottom}, {6, 5, top}, {8, 7, top}, {1, 0, top}}}),
    [](const auto& info) { return std::string(info.param.name); });

class DropRefused : public RackTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DropRefused, TileSlidesBackToWhereItWasPressed) {
    const std::string over = GetParam();
    seated();
    Node& tile = lay(5, 3, top);
    lay(6, 4, top);
    Node& passed = passedDiscard(40);
    st().ial = false;
    Vec2 to;
    if (over == "nothing") {
        to = {300, 60};
        // Guards the case itself: with a node at this point the drop would no longer be over
        // nothing.
        ASSERT_EQ(events().hitTest(to), nullptr);
    }
    if (over == "rack background") to = onRack({-575, 0});
    if (over == "another player's tile") to = centre(passed);
    if (over == "indicator") to = centre(*st().GostergeObj.get());
    // The count shows that the drop took place. A drag that never started would also leave the
    // tile in column 3 and pass the checks below.
    const std::size_t sounds = audio.plays().size();
    drag(centre(tile), to);
    ASSERT_EQ(audio.plays().size(), sounds + 1) << "the tile was put down";
    // A search that may start only at position 0 is a prefix test, so it does not matter which
    // tile sound was played.
    EXPECT_EQ(audio.plays().back().rfind("Audio/tile", 0), 0u);
    frames(0.3);
    EXPECT_EQ(at(tile), slot(3, top));
    EXPECT_TRUE(blocks(tile));
    EXPECT_TRUE(sent().empty());
    // The neighbour's discard carries this name until it is taken, when it becomes Tile(40).
    EXPECT_EQ(passed.name(), "Tile(GetTile)");
}

INSTANTIATE_TEST_SUITE_P(Rack, DropRefused,
                         ::testing::Values("nothing", "rack background", "another player's tile",
                                           "indicator"),
                         [](const auto& info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so spaces
                             // and the apostrophe are dropped.
                             for (char ch : std::string(info.param))
                                 if (ch != ' ' && ch != '\'') name += ch;
                             return name;
                         });

TEST_F(RackTest, ADraggedTileStaysWhereTheFingerHoldsIt) {
    seated();
    Node& tile = lay(5, 3, top);
    // The tile is pressed 15 right of and 20 below its centre, and the offset must last: with the
    // pointer at {0, 300} the centre is at {-15, 320}.
    const Vec2 grip{15, -20};
    const Vec2 from = centre(tile);
    press({from.x + grip.x, from.y + grip.y});
    for (Vec2 p : {Vec2{0, 300}, Vec2{-200, 40}, Vec2{350, -100}}) {
        moveTo(p);
        EXPECT_EQ(centre(tile), (Vec2{p.x - grip.x, p.y - grip.y})) << "at once, not a frame later";
    }
    release({350, -100});
}

TEST_F(RackTest, DropOnAFreeSlotRestsExactlyThere) {
    seated();
    Node& tile = lay(5, 3, top);
    // Let go 25 right of and 30 below the slot's centre, so an exact match proves that the tile
    // snaps to it.
    drag(centre(tile), {onRack(9, bottom).x + 25, onRack(9, bottom).y - 30});
    frames(0.3);
    EXPECT_EQ(at(tile), slot(9, bottom));
    EXPECT_EQ(tile.localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(tile.name(), "Tile(5)");
}

TEST_F(RackTest, AfterADropTheRackIsOutOfReachFor021SecondsEvenWithTheGameStopped) {
    seated();
    Node& moved = lay(5, 3, top);
    Node& other = lay(6, 10, top);
    // With game time stopped, the lock can run out only if it counts real time.
    clock.setTimeScale(0);
    drag(centre(moved), onRack(7, bottom));  // let go, then one frame
    // The drag's last frame and these five make 6/30 = 0.2 s, just short of 0.21; the next frame
    // brings it to 0.23 s.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_NE(events().hitTest(centre(other)), &other) << "0.2 s after the drop";
    frame();
    EXPECT_EQ(events().hitTest(centre(other)), &other) << "0.23 s after the drop";
}

}  // namespace
}  // namespace okey::test
