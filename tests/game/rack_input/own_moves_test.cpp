/*
 * Plays the player's own draws, takes and discards by taps and drags, and checks both the message
 * sent and the local state. holding fills the rack, then a test sets ial for the turn to draw or
 * take, or iat for the turn to discard. A discard moves the tile from tilesObjArr to endTilesArr,
 * and a take moves it the other way and leaves iat set. In the messages -2 draws from the pile, -1
 * takes the neighbour's discard and a positive number discards that tile.
 */
#include <string>
#include <vector>

#include "tests/game/rack_input/rack_fixture.h"

namespace okey::test {
namespace {

using rules::bottom;
using rules::top;
using Sent = std::vector<std::string>;

constexpr int kOkey = 8;  // the indicator is 7

class OwnMoves : public RackTest {
  protected:
    // Fourteen tiles on the rack, the okey among them at top column 1; `tiles` more or fewer
    // when asked.
    void holding(int tiles = 14) {
        seated();
        // The okey replaces tile 21, and the others are 20 + k, so top column 5 holds tile 25.
        // From k = 14 on, the bottom row fills from column 0.
        for (int k = 0; k < tiles; ++k) lay(k == 1 ? kOkey : 20 + k, k % 14, k < 14 ? top : bottom);
    }
    // Compares exact positions, so a tile that is still sliding is not found and the call throws.
    Node& tileAt(int column) {
        for (const NodeHandle& h : st().tilesObjArr)
            if (h && at(*h.get()) == slot(column, top)) return *h.get();
        throw std::logic_error("no tile there");
    }
    void doubleTap(const Node& tile) {
        // Read once, so both taps hit the same point even if the first one moves the tile.
        const Vec2 p = centre(tile);
        tap(p);
        tap(p);
    }
};

TEST_F(OwnMoves, PileSendsTheDrawOnlyWhenItIsThePlayersTurnToDraw) {
    holding();
    tap(pile());
    EXPECT_TRUE(sent().empty());
    st().ial = true;
    frames(0.5);
    tap(pile());
    EXPECT_EQ(sent(), (Sent{R"({"tile":-2})"}));
}

struct DoubleTapCase {
    const char* tile;
    bool discards;
};

class DoubleTap : public OwnMoves, public ::testing::WithParamInterface<DoubleTapCase> {};

TEST_P(DoubleTap, DiscardsAPlainRackTileOnly) {
    const DoubleTapCase& c = GetParam();
    holding();
    st().iat = true;
    const std::string which = c.tile;
    Node& tile = which == "okey"             ? tileAt(1)
                 : which == "passed discard" ? passedDiscard(40)
                                             : tileAt(5);
    // The neighbour's discard has just opened the turn to draw or take. Clearing the flag leaves
    // only the turn to discard, so the refusal comes from the kind of tile and not from the turn.
    if (which == "passed discard") st().ial = false;
    doubleTap(tile);
    frames(0.5);
    if (c.discards) {
        EXPECT_EQ(sent(), (Sent{"{\"tile\":" + tile.get<StatusScript>()->uniq + "}"}));
        EXPECT_EQ(tile.parent(), st().Put2.get());
    } else {
        EXPECT_TRUE(sent().empty());
        EXPECT_NE(tile.parent(), st().Put2.get());
        EXPECT_TRUE(st().iat);
    }
}

INSTANTIATE_TEST_SUITE_P(Rack, DoubleTap,
                         ::testing::Values(DoubleTapCase{"plain", true},
                                           DoubleTapCase{"okey", false},
                                           DoubleTapCase{"passed discard", false}),
                         [](const auto& info) {
                             const std::string t = info.param.tile;
                             return t == "plain" ? "Plain" : t == "okey" ? "Okey" : "PassedDiscard";
                         });

// The presses are paired for the pointer as a whole, not for each tile: 38 units from the centre
// misses the tile, 25 units hits it, and the second tap still discards tile 25.
TEST_F(OwnMoves, ATapBesideTheTileThenOnItIsADoubleTapOfTheScreen) {
    holding();
    st().iat = true;
    Node& tile = tileAt(5);
    const Vec2 c = centre(tile);
    ASSERT_NE(events().hitTest({c.x + 38, c.y}), &tile) << "the slot's edge, beside the tile";
    tap({c.x + 38, c.y});
    tap({c.x + 25, c.y});
    EXPECT_EQ(sent(), (Sent{R"({"tile":25})"}));
}

TEST_F(OwnMoves, OkeyDraggedOntoTheOwnSpotIsDiscardedWithANotice) {
    holding();
    st().iat = true;
    Node& okey = tileAt(1);
    ASSERT_FALSE(okey.child(0)->active()) << "the okey shows no face element";
    // A double tap refuses the okey, but a drag onto the own spot goes through.
    drag(centre(okey), ownSpot());
    EXPECT_EQ(sent(), (Sent{R"({"tile":8})"}));
    EXPECT_EQ(topNotice(), "Oppps...");
    // The id is kept until the server confirms the discard, which sets it back to 0.
    EXPECT_EQ(st().lastThrowTile, kOkey);
    EXPECT_FALSE(st().ial);
    EXPECT_FALSE(st().iat);
    EXPECT_FALSE(listed(st().tilesObjArr, okey));
    ASSERT_FALSE(st().endTilesArr.empty());
    EXPECT_EQ(st().endTilesArr.back().get(), &okey);
    // Lists and flags change at the drop, while parent, position and scale are checked only after
    // the slide.
    frames(0.4);
    EXPECT_EQ(okey.parent(), st().Put2.get());
    EXPECT_EQ(okey.localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(okey.localScale().x, 0.8f);
    EXPECT_FALSE(blocks(okey));
    EXPECT_FALSE(okey.get<DragDrop>()->enabled());
    EXPECT_EQ(okey.name(), "Tile(8)");
}

struct RefusalCase {
    const char* name;
    bool takeFirst;  // the tile discarded is the one just taken from the neighbour
    const char* notice;
};

class RefusedDiscard : public OwnMoves, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedDiscard, TileGoesBackAndTheNoticeNamesTheRule) {
    const RefusalCase& c = GetParam();
    holding();
    Node* tile = &tileAt(5);
    Vec2 home = slot(5, top);
    // Taking tile 40 first opens the turn to discard, so the refusal that follows concerns this
    // one tile. The take's message is cleared so that the check for an empty list sees the discard
    // alone.
    if (c.takeFirst) {
        tile = &passedDiscard(40);
        drag(centre(*tile), onRack(3, bottom));
        ASSERT_EQ(sent(), (Sent{R"({"tile":-1})"}));
        ws->clearSent();
        frames(0.3);
        home = slot(3, bottom);
    } else {
        st().ial = true;  // the turn came: draw or take first
    }
    // From here on this local hides the fixture's onRack method, so the drag to a rack slot has to
    // come before it.
    const std::size_t onRack = st().tilesObjArr.size();
    const std::size_t onSpots = st().endTilesArr.size();
    drag(centre(*tile), ownSpot());
    EXPECT_EQ(topNotice(), c.notice);
    frames(0.3);
    EXPECT_EQ(at(*tile), home);
    EXPECT_TRUE(blocks(*tile));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(st().tilesObjArr.size(), onRack);
    EXPECT_EQ(st().endTilesArr.size(), onSpots);
    EXPECT_TRUE(listed(st().tilesObjArr, *tile));
}

INSTANTIATE_TEST_SUITE_P(
    Rack, RefusedDiscard,
    ::testing::Values(RefusalCase{"BeforeDrawing", false, "Taş almanız gerekiyor."},
                      RefusalCase{"TheTileJustTaken", true, "Gelen taşı bu şekilde atamazsınız."}),
    [](const auto& info) { return std::string(info.param.name); });

struct TakeCase {
    const char* name;
    // Tiles held before the take. With 13 the take makes 14, and that count goes out in a message
    // of its own ahead of the -1.
    int rackTiles;
    bool ontoATile;  // let go on a rack tile instead of a free slot
    Sent sent;
};

class Take : public OwnMoves, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(Take, NeighboursDiscardJoinsTheRackAndTheTakeIsSent) {
    const TakeCase& c = GetParam();
    holding(c.rackTiles);
    // The order matters: 41 is thrown first, so 40 is the newest discard and the one that can be
    // taken.
    Node& beneath = passedDiscard(41);
    Node& taken = passedDiscard(40);
    const Vec2 to =
        c.ontoATile ? Vec2{centre(tileAt(5)).x - 20, centre(tileAt(5)).y} : onRack(4, bottom);
    drag(centre(taken), to);
    EXPECT_EQ(sent(), c.sent);
    EXPECT_EQ(taken.name(), "Tile(40)");
    EXPECT_TRUE(listed(st().tilesObjArr, taken));
    EXPECT_FALSE(listed(st().endTilesArr, taken));
    EXPECT_FALSE(blocks(beneath)) << "the older discard is not the player's to take";
    // Holds the taken id until the server confirms the take, then returns to 0.
    EXPECT_EQ(st().lastgetTile, 40);
    EXPECT_EQ(st().tmpgetTile, 40);
    EXPECT_FALSE(st().ial);
    EXPECT_TRUE(st().iat);
    frames(0.3);
    EXPECT_EQ(at(taken), c.ontoATile ? slot(5, top) : slot(4, bottom));
    EXPECT_EQ(taken.localScale(), (Vec3{1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Rack, Take,
    ::testing::Values(TakeCase{"OntoAFreeSlot", 14, false, {R"({"tile":-1})"}},
                      TakeCase{"OntoARackTile", 14, true, {R"({"tile":-1})"}},
                      // Fifteen after the take is what the server expects; the take goes on.
                      TakeCase{"RackShort", 13, false, {R"({"hata":"14"})", R"({"tile":-1})"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace okey::test
