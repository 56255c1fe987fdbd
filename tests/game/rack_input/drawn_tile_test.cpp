/*
 * Follows a tile drawn from the pile until it comes to rest, using pointer events and the server's
 * replies. pilePressed sends the draw and leaves the pointer down, then drawnTile delivers the
 * tile, which trails the pointer until it is let go. The place of the release decides between a
 * rack slot and a discard.
 */
#include <string>

#include "tests/game/rack_input/rack_fixture.h"

namespace okey::test {
namespace {

using rules::bottom;
using rules::top;

class DrawnTile : public RackTest {
  protected:
    // Four tiles on the top row, so the rack's first free slot is top column 4; the turn is
    // this player's and the pile has been pressed.
    void pilePressed() {
        seated();
        for (int k = 0; k < 4; ++k) lay(10 + k, k, top);
        // Without this flag the press on the pile sends no draw.
        st().ial = true;
        press(pile());
        frame();
        ASSERT_EQ(sent(), (std::vector<std::string>{R"({"tile":-2})"}));
        ws->clearSent();
    }
};

TEST_F(DrawnTile, FollowsThePointerInTheFrameOfEachMove) {
    pilePressed();
    Node& tile = drawnTile(33);
    frame();  // the pointer enters it
    for (Vec2 p : {Vec2{-100, -200}, Vec2{-90, -260}, Vec2{200, -330}}) {
        moveTo(p);
        // The drawn tile catches up during the frame, whereas a tile dragged from the rack moves
        // within the pointer event itself.
        frame();
        EXPECT_EQ(centre(tile), p);
    }
    EXPECT_FALSE(blocks(tile)) << "what lies under it is what it drops on";
}

struct Release {
    const char* over;
    Vec2 rests;  // on the rack
};

class DrawnTileRelease : public DrawnTile, public ::testing::WithParamInterface<Release> {};

TEST_P(DrawnTileRelease, ComesToRestWhereItIsLetGo) {
    const Release& c = GetParam();
    pilePressed();
    Node& tile = drawnTile(33);
    frame();
    // The point for "nothing" is off the rack, yet the tile must land in top column 4, because
    // columns 0 to 3 are taken.
    const Vec2 to = std::string(c.over) == "nothing" ? Vec2{300, 60} : onRack(c.rests);
    moveTo({-200, -150});
    frame();
    moveTo(to);
    release(to);
    frame();
    // Nine frames at 30 a second, enough for the slide to the slot to end before positions are
    // compared.
    frames(0.3);
    EXPECT_EQ(at(tile), c.rests);
    EXPECT_EQ(tile.name(), "Tile(33)");
    EXPECT_TRUE(blocks(tile));
    EXPECT_TRUE(sent().empty());
    moveTo({300, 0});
    frame();
    EXPECT_EQ(at(tile), c.rests) << "let go, it no longer follows";
}

INSTANTIATE_TEST_SUITE_P(Rack, DrawnTileRelease,
                         ::testing::Values(Release{"nothing", {rules::slotX(4), top}},
                                           Release{"free slot", {rules::slotX(9), bottom}}),
                         [](const auto& info) {
                             return std::string(info.param.over) == "nothing" ? "OverNothing"
                                                                              : "OverAFreeSlot";
                         });

TEST_F(DrawnTile, LetGoOnTheOwnSpotIsDiscarded) {
    pilePressed();
    Node& tile = drawnTile(33);
    frame();
    moveTo(ownSpot());
    frame();
    release(ownSpot());
    frame();
    EXPECT_EQ(sent(), (std::vector<std::string>{R"({"tile":33})"}));
    EXPECT_TRUE(listed(st().endTilesArr, tile));
    EXPECT_EQ(tile.name(), "Tile(33)");
}

TEST_F(DrawnTile, AQuickSecondPressOnThePileDoesNotDiscardIt) {
    pilePressed();
    release(pile());
    frame();
    press(pile());  // the second press of a double click, while the draw is on its way
    Node& tile = drawnTile(33);
    frame();
    EXPECT_TRUE(listed(st().tilesObjArr, tile));
    // Only the discard of 33 is ruled out; whatever else the second press sends is left open.
    for (const std::string& s : sent()) EXPECT_NE(s, R"({"tile":33})");
    release(onRack(11, bottom));
    frame();
    frames(0.3);
    EXPECT_EQ(at(tile), slot(11, bottom));
}

TEST_F(DrawnTile, ArrivingAfterThePressEndedItFollowsTheRestingPointerUntilTheNextClick) {
    pilePressed();
    release(pile());
    frame();
    Node& tile = drawnTile(33);
    frame();
    moveTo(onRack(12, top));
    frame();
    EXPECT_EQ(centre(tile), onRack(12, top));
    // The press on the pile is already over, so no release is left to end the following; this tap
    // supplies one.
    tap(onRack(12, top));
    frames(0.3);
    EXPECT_EQ(at(tile), slot(12, top));
    EXPECT_EQ(tile.name(), "Tile(33)");
}

}  // namespace
}  // namespace okey::test
