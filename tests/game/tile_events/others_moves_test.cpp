/*
 * Plays the server's messages about other players' draws (`pull` of -1), discards (`tile`) and
 * takes (`nget`) and follows the tiles they set moving. A drawn tile is a nameless flyer that
 * joins no list. A discard enters `endTilesArr` at once and stays there until a take has carried
 * it to the taker. Discards passed to the own player also open the own turn. Time moves only
 * through `run`, so checks before and after it separate what happens on receipt from what happens
 * on arrival.
 */
#include <string>

#include "tests/game/tile_events/tile_events_fixture.h"

namespace okey::test {
namespace {

// Seat 1 of four: seat 4 passes to the own player over Put (1), 2 passes to 3 over Put (3).
class OthersMoves : public TileEventsTest {};

TEST_F(OthersMoves, AnotherPlayersDrawFliesFaceDownToHim) {
    playing();
    const int before = st().PullTweenObj->childCount();
    receive(R"({"pull":"-1","f":"3"})");
    EXPECT_EQ(textOf(st().PullObj, 1), "47");
    EXPECT_EQ(plays("Audio/tile4"), 1);
    ASSERT_EQ(st().PullTweenObj->childCount(), before + 1);
    Node& flyer = *st().PullTweenObj->child(before);
    EXPECT_EQ(flyer.localPosition(), st().PullObj->localPosition());
    EXPECT_EQ(scaleOf(flyer), 0.8f);
    EXPECT_EQ(flyer.getInChildren<Label>()->text(), "");
    EXPECT_FALSE(flyer.child(1)->active()) << "face down: no number";
    EXPECT_FALSE(blocksPointer(flyer));
    // The own rack and the discards must not learn of the draw, since the server tells nothing but
    // the seat.
    EXPECT_TRUE(st().tilesObjArr.empty());
    EXPECT_TRUE(st().endTilesArr.empty());
    const NodeHandle handle = flyer.handle();
    run(0.4);
    EXPECT_TRUE(handle);
    run(0.15);
    EXPECT_FALSE(handle) << "destroyed on arrival at seat 3";
}

// Pile label before and after one draw by another player.
struct PileCase {
    const char* before;
    const char* after;
};

class PileCounter : public OthersMoves, public ::testing::WithParamInterface<PileCase> {};

TEST_P(PileCounter, CountsDownAndWrapsToThePileSize) {
    playing(1, {3});  // two players: 76 tiles after the deal
    // Set after the hand has started, because the start writes its own count; the four-player
    // table above went from 48 to 47 on its first draw.
    st().PullObj->child(1)->get<Label>()->setText(GetParam().before);
    receive(R"({"pull":"-1","f":"3"})");
    EXPECT_EQ(textOf(st().PullObj, 1), GetParam().after);
}

// An ordinary step, the wrap where 1 - 1 = 0 shows the full 76 instead, and an empty label, which
// stays empty rather than becoming a number.
INSTANTIATE_TEST_SUITE_P(Draws, PileCounter,
                         ::testing::Values(PileCase{"40", "39"}, PileCase{"1", "76"},
                                           PileCase{"", ""}));

TEST_F(OthersMoves, AnotherPlayersDiscardFliesFromHisSeatToTheSpot) {
    playing();
    // A value other than 0, so that a wrong reset of the id would show.
    st().lastThrowTile = 9;
    receive(R"({"tile":"66","f":"2","t":"3"})");
    ASSERT_EQ(st().endTilesArr.size(), 1u);
    Node& t = *st().endTilesArr[0].get();
    EXPECT_EQ(t.name(), "Tile(GetTile)");
    EXPECT_EQ(t.get<StatusScript>()->uniq, "66");
    // Ids 53 and up repeat the first 52: 66 - 52 = 14, just as 65 gives 13 in the snapshot tests.
    // Numbers run to 13 in a colour, so 14 reads as 1 of the next one.
    EXPECT_EQ(t.get<StatusScript>()->chip, "14");
    EXPECT_EQ(t.getInChildren<Label>()->text(), "1");
    EXPECT_EQ(t.parent(), st().istakaObj.get());
    expectNear(t.position(), view(2).position(), "starts at the discarding seat");
    EXPECT_EQ(scaleOf(t), 0.8f);
    EXPECT_FALSE(blocksPointer(t)) << "not passed to the own player: not to be taken";
    EXPECT_FALSE(st().ial);
    EXPECT_EQ(st().lastThrowTile, 9) << "not the own turn: the ids stay";
    EXPECT_TRUE(ring(3).active());
    run(0.35);
    expectNear(t.position(), world(st().Put3));
}

TEST_F(OthersMoves, ADiscardPassedToTheOwnPlayerCanBeTaken) {
    playing();
    // Stale ids from an earlier turn. The discard that opens the own turn must clear all three, or
    // a later answer could be matched against them.
    st().lastgetTile = st().lastThrowTile = st().tmpgetTile = 9;
    Node& t = discarded(66, 4, 1);
    expectNear(t.position(), world(st().Put1));
    EXPECT_TRUE(blocksPointer(t));
    EXPECT_TRUE(dragEnabled(t));
    EXPECT_TRUE(st().ial);
    EXPECT_EQ(plays("Audio/turn"), 1);
    EXPECT_EQ(st().lastgetTile, 0);
    EXPECT_EQ(st().lastThrowTile, 0);
    EXPECT_EQ(st().tmpgetTile, 0);
    EXPECT_TRUE(ring(1).active());
}

TEST_F(OthersMoves, ADiscardDuringTheTurnNudgeLandsOnItsSpot) {
    playing();
    receive(R"({"t":"2"})");
    run(0.2);
    // Guards the test itself: the view has to be away from its resting place when the discard
    // arrives, otherwise the landing check below would prove nothing about the nudge.
    ASSERT_NE(at(view(2)), st().sagP) << "the view of seat 2 is being nudged";
    Node& t = discarded(66, 2, 3);
    expectNear(t.position(), world(st().Put3));
}

TEST_F(OthersMoves, AWatcherSeesADiscardToSeat3LandOnPut3) {
    atTable();
    receive(players({player(1, "A", "501"), player(2, "B", "502"), player(3, "C", "503")}));
    receive(R"({"gosterge":"12","ucret":"1000","canak":"4000"})");
    Node& t = discarded(66, 2, 3);
    expectNear(t.position(), world(st().Put3));
    EXPECT_FALSE(st().ial);
}

TEST_F(OthersMoves, ABrokenDiscardMakesNoTile) {
    playing();
    // An id beyond the tiles, a seat beyond four and a seat that is no number. The list stays
    // empty, so the message is read in full before a tile is made.
    for (const char* bad : {R"({"tile":"107","f":"2","t":"3"})", R"({"tile":"5","f":"2","t":"9"})",
                            R"({"tile":"5","f":"x","t":"3"})"}) {
        ws->clearSent();
        receive(bad);
        ASSERT_EQ(sent().size(), 1u) << bad;
        EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")")) << bad;
        EXPECT_TRUE(st().endTilesArr.empty()) << bad;
    }
}

TEST_F(OthersMoves, ATakenDiscardFliesToTheTaker) {
    playing();
    Node& t = discarded(66, 2, 3);
    const NodeHandle handle = t.handle();
    receive(R"({"nget":["3","66"]})");
    EXPECT_EQ(plays("Audio/tile4"), 1);
    run(0.2);
    EXPECT_TRUE(onSpots(&t)) << "listed until it arrives";
    run(0.15);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(st().endTilesArr.empty());
}

TEST_F(OthersMoves, TakesOfUnknownTilesOrNotOwnTakesChangeNothing) {
    playing();
    Node& t = discarded(66, 2, 3);
    receive(R"({"nget":["3","67"]})");  // no longer among the discards
    // The own take being waited for is 70, so an answer about 66 does not match and must move
    // nothing, even though 66 does lie on a spot.
    st().lastgetTile = 70;
    receive(R"({"nget":[1,66]})");  // the own seat, but not the own take
    run(0.4);
    ASSERT_EQ(st().endTilesArr.size(), 1u);
    EXPECT_EQ(st().endTilesArr[0].get(), &t);
    expectNear(t.position(), world(st().Put3));
    EXPECT_EQ(st().lastgetTile, 70);
    receive(R"({"nget":[1,70]})");
    EXPECT_EQ(st().lastgetTile, 0) << "the own take confirmed";
    EXPECT_TRUE(sent().empty());
}

TEST_F(OthersMoves, EachTakeRemovesItsOwnTileWhateverTheListDidMeanwhile) {
    playing();
    Node& a = discarded(10, 2, 3);
    Node& b = discarded(11, 3, 4);
    Node& c = discarded(12, 4, 1);
    receive(R"({"nget":[3,10]})");
    run(0.1);
    // The second take starts while the first tile still flies, with the list at a, b, c. Once a is
    // gone, b has moved from index 1 to 0; removing by a remembered index 1 would drop c instead.
    receive(R"({"nget":[4,11]})");
    const NodeHandle ha = a.handle(), hb = b.handle();
    run(0.4);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
    ASSERT_EQ(st().endTilesArr.size(), 1u);
    EXPECT_EQ(st().endTilesArr[0].get(), &c);
}

TEST_F(OthersMoves, ATakeOfABadSeatOrTileFailsWithoutAMove) {
    playing();
    discarded(66, 2, 3);
    for (const char* bad :
         {R"({"nget":["5","66"]})", R"({"nget":["3","0"]})", R"({"nget":["3"]})"}) {
        ws->clearSent();
        receive(bad);
        ASSERT_EQ(sent().size(), 1u) << bad;
        EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")")) << bad;
    }
    // Longer than a take's flight, so a move started by mistake would have removed the tile by
    // now.
    run(0.4);
    EXPECT_EQ(st().endTilesArr.size(), 1u);
}

}  // namespace
}  // namespace okey::test
