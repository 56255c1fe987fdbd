/*
 * Checks how the local state of the own turn is reconciled with the server. `thrown` and `taken`
 * build the state of a move that was sent but not answered, with its id in `lastThrowTile` or
 * `lastgetTile`; `serverDiscards` or an `nget` message then gives the answer. A matching answer
 * clears the id and moves nothing, while a different one sends tiles back and carries out the
 * server's choice. The remaining tests cover the own draw and discards the server makes for the
 * player. Tiles are in flight during many checks, so the lengths of the `run` calls matter.
 */
#include <string>

#include "table/rules/rack_grid.h"
#include "tests/game/tile_events/tile_events_fixture.h"

namespace okey::test {
namespace {

using rules::bottomSlot;
using rules::topSlot;

// Seat 1 of four; seat 4 passes its discards over Put (1). The own moves are set up as the local
// move operations leave them, and the server's answers then confirm or correct them.
class OwnTurn : public TileEventsTest {
  protected:
    // The own discard sent and not yet confirmed: off the rack onto Put (2), or still flying there.
    Node& thrown(int tileId, bool landed = true) {
        // The tile must already be dealt: `tile` returns null for an id it does not find.
        Node& t = *tile(tileId);
        // A tile belongs to the rack list or the spot list, not both, so it leaves one as it
        // enters the other.
        std::erase(st().tilesObjArr, t.handle());
        st().endTilesArr.push_back(t.handle());
        t.get<CanvasGroup>()->setBlocksRaycasts(false);
        t.get<DragDrop>()->setEnabled(false);
        t.setLocalScale({0.8f, 0.8f, 1});
        const NodeHandle spot = st().Put2;
        // Captures handles by value because, for a tile still flying, this runs from the tween
        // after `thrown` has returned.
        auto land = [flown = t.handle(), spot] {
            // Parent first: the zero position is relative to the spot only once the tile hangs
            // under it.
            flown->setParent(spot.get(), true);
            flown->setLocalPosition({0, 0, 0});
        };
        if (landed) {
            land();
        } else {
            tweener.move(t, spot->position(), 0.4).onComplete(land);
        }
        // The id the server's next `tile` message is compared with.
        st().lastThrowTile = static_cast<std::uint8_t>(tileId);
        st().ial = st().iat = false;
        return t;
    }

    // The own take sent and not yet confirmed: the neighbour's discard dropped on a free slot.
    Node& taken(int tileId, Vec2 slot) {
        // This runs the neighbour's discard for real, which clears the ids and turns `ial` on, so
        // the state of the take has to be written after it.
        Node& t = discarded(tileId, 4, 1);
        t.setName("Tile(" + std::to_string(tileId) + ")");
        std::erase(st().endTilesArr, t.handle());
        st().tilesObjArr.push_back(t.handle());
        // The discard hangs under `istakaObj` like the rack tiles, so a slot's coordinates apply
        // directly.
        t.setLocalPosition({slot.x, slot.y, 0});
        t.setLocalScale({1, 1, 1});
        // Two ids with different lives: `lastgetTile` is cleared when the server confirms the
        // take, while `tmpgetTile` outlasts that and bars discarding the same tile.
        st().lastgetTile = st().tmpgetTile = static_cast<std::uint8_t>(tileId);
        st().ial = false;
        st().iat = true;
        return t;
    }

    // Sends plain numbers where `discarded` sends strings; the defaults are the own seat 1 passing
    // to seat 2.
    void serverDiscards(int tileId, int from = 1, int next = 2) {
        receive(R"({"tile":)" + std::to_string(tileId) + R"(,"f":)" + std::to_string(from) +
                R"(,"t":)" + std::to_string(next) + "}");
    }

    // The full resting state of an own discard: centred under Put (2), in the spot list only,
    // shrunk, and deaf to pointer and drag.
    void onOwnSpot(const Node& t, const char* what) {
        EXPECT_EQ(t.parent(), st().Put2.get()) << what;
        EXPECT_EQ(t.localPosition(), (Vec3{0, 0, 0})) << what;
        EXPECT_TRUE(onSpots(&t)) << what;
        EXPECT_FALSE(onRack(&t)) << what;
        EXPECT_FALSE(blocksPointer(t)) << what;
        EXPECT_FALSE(dragEnabled(t)) << what;
        EXPECT_EQ(scaleOf(t), 0.8f) << what;
    }
};

TEST_F(OwnTurn, TheServerConfirmsTheOwnTakeAndDiscard) {
    playing();
    dealt(14);
    Node& got = taken(60, topSlot(4));
    receive(R"({"nget":[1,60]})");
    EXPECT_EQ(st().lastgetTile, 0);
    EXPECT_EQ(st().tmpgetTile, 60) << "still may not be discarded straight back";
    Node& gone = thrown(3);
    const std::string shown = toast();
    serverDiscards(3);
    run(0.6);
    EXPECT_EQ(st().lastThrowTile, 0);
    onOwnSpot(gone, "the confirmed discard stays where it lies");
    EXPECT_TRUE(onRack(&got));
    EXPECT_EQ(at(got), topSlot(4));
    // 14 dealt + 1 taken - 1 discarded = 14.
    EXPECT_EQ(st().tilesObjArr.size(), 14u);
    EXPECT_EQ(st().endTilesArr.size(), 1u);
    EXPECT_EQ(toast(), shown) << "nothing to tell";
    EXPECT_TRUE(ring(2).active());
}

TEST_F(OwnTurn, AnUnconfirmedTakeGoesBackToTheNeighboursSpot) {
    playing();
    dealt(14);
    Node& got = taken(60, topSlot(4));
    Node& gone = thrown(3);
    // The discard matches, but 60 still waits in `lastgetTile`. An answer to the discard with the
    // take unconfirmed means the take did not count.
    serverDiscards(3);
    EXPECT_EQ(toast(), "Yavaş bağlantı nedeni aldığınız taş onaylanmadı.");
    EXPECT_EQ(st().lastThrowTile, 0) << "the discard itself was the right one";
    run(0.3);
    EXPECT_TRUE(onRack(&got)) << "the lists change when it arrives";
    run(0.25);
    EXPECT_FALSE(onRack(&got));
    EXPECT_TRUE(onSpots(&got));
    expectNear(got.position(), world(st().Put1));
    EXPECT_EQ(scaleOf(got), 0.8f);
    EXPECT_FALSE(blocksPointer(got));
    EXPECT_FALSE(dragEnabled(got));
    onOwnSpot(gone, "the discard");
    // 14 dealt + 1 taken - 1 discarded - 1 sent back = 13.
    EXPECT_EQ(st().tilesObjArr.size(), 13u);
}

TEST_F(OwnTurn, ADifferentDiscardReturnsTheShownOneAndDiscardsTheServersTile) {
    playing();
    dealt(15);
    Node& shown = thrown(7);  // top column 8
    Node& servers = *tile(12);
    // The server names 12 while 7 is waiting, so two tiles move in opposite directions: 7 back to
    // the rack and 12 to Put (2).
    serverDiscards(12);
    EXPECT_EQ(toast(), "Yavaş bağlantı, attığınız taş senkron edilemedi.");
    EXPECT_EQ(shown.parent(), st().istakaObj.get()) << "back on the rack at once";
    EXPECT_FALSE(st().ial);
    EXPECT_FALSE(st().iat);
    EXPECT_FALSE(blocksPointer(servers));
    EXPECT_FALSE(dragEnabled(servers));
    run(0.45);
    // The first free top slot right of the last top tile: column 8, where it came from.
    EXPECT_EQ(at(shown), topSlot(8));
    EXPECT_TRUE(onRack(&shown));
    EXPECT_FALSE(onSpots(&shown));
    EXPECT_TRUE(blocksPointer(shown));
    EXPECT_TRUE(dragEnabled(shown));
    EXPECT_EQ(scaleOf(shown), 1.0f);
    onOwnSpot(servers, "the server's discard");
    // 15 - 1 + 1 - 1 = 14: tile 7 left and came back, then 12 left.
    EXPECT_EQ(st().tilesObjArr.size(), 14u);
}

TEST_F(OwnTurn, ADifferentDiscardWhileTheShownOneStillFliesKeepsItOnTheRack) {
    playing();
    dealt(15);
    Node& shown = thrown(7, false);
    // Only 0.1 s into a 0.4 s flight whose completion hangs the tile under Put (2). Unless that
    // tween is stopped, it would pull the tile off the rack again at 0.4 s; the 0.6 s run below
    // goes past that moment.
    run(0.1);
    serverDiscards(12);
    run(0.6);
    EXPECT_EQ(shown.parent(), st().istakaObj.get()) << "its flight to the own spot was called off";
    EXPECT_EQ(at(shown), topSlot(8));
    EXPECT_TRUE(onRack(&shown));
    EXPECT_FALSE(onSpots(&shown));
    onOwnSpot(*tile(12), "the server's discard");
}

TEST_F(OwnTurn, TheDrawnTileFollowsThePointerAndTheServerMayDiscardIt) {
    playing();
    dealt(14);
    Node& passed = discarded(60, 4, 1);
    ASSERT_TRUE(st().ial);
    // The pointer must move before the draw arrives, since the new tile appears at its last
    // position.
    scene.events().pointerMove({300, -350});
    receive(R"({"pull":"30"})");
    EXPECT_FALSE(st().ial);
    EXPECT_TRUE(st().iat);
    EXPECT_EQ(textOf(st().PullObj, 1), "47");
    Node& drawn = *st().tilesObjArr.back().get();
    EXPECT_EQ(drawn.name(), "Tile(PulledTile)");
    EXPECT_EQ(drawn.get<StatusScript>()->uniq, "30");
    EXPECT_EQ(drawn.parent(), st().istakaObj.get());
    expectNear(drawn.position(), {300, -350, 0}, "under the pointer");
    EXPECT_FALSE(blocksPointer(passed)) << "the neighbour's discard can no longer be taken";
    EXPECT_TRUE(dragEnabled(passed)) << "it lay on its spot: nothing more to do";

    // The time ran out: the server discards the drawn tile itself, and the next player's discard
    // comes before it has landed.
    serverDiscards(30);
    EXPECT_EQ(drawn.name(), "Tile(30)");
    EXPECT_FALSE(st().iat);
    run(0.1);
    // Received directly rather than through `discarded`, whose 0.35 s wait would let the drawn
    // tile land first. With both in flight, the last entry of `endTilesArr` is the later discard,
    // so the landing must work on its own tile and not on the end of the list.
    Node& next = *[&] {
        receive(R"({"tile":"61","f":"2","t":"3"})");
        return st().endTilesArr.back().get();
    }();
    run(0.4);
    onOwnSpot(drawn, "the server's discard of the drawn tile");
    EXPECT_EQ(next.parent(), st().istakaObj.get()) << "the later discard is not taken along";
    expectNear(next.position(), world(st().Put3));
}

TEST_F(OwnTurn, ANeighboursDiscardDraggedOffItsSpotGoesBackOnTheOwnDraw) {
    playing();
    dealt(14);
    Node& passed = discarded(60, 4, 1);
    passed.setLocalPosition({-100, -200, 0});  // the player began to drag it
    receive(R"({"pull":"30"})");
    EXPECT_FALSE(blocksPointer(passed));
    EXPECT_FALSE(dragEnabled(passed));
    run(0.35);
    expectNear(passed.position(), world(st().Put1));
    EXPECT_TRUE(onSpots(&passed));
}

TEST_F(OwnTurn, TheServerDiscardsFromThePileForThePlayer) {
    playing();
    dealt(14);
    Node& passed = discarded(60, 4, 1);
    passed.setLocalPosition({-100, -200, 0});
    receive(R"({"com":"-1","comp":"40"})");
    ASSERT_EQ(st().endTilesArr.size(), 2u);
    Node& auto14 = *st().endTilesArr.back().get();
    EXPECT_EQ(auto14.name(), "Tile(14-P)");
    EXPECT_EQ(auto14.get<StatusScript>()->uniq, "40");
    EXPECT_EQ(auto14.get<StatusScript>()->chip, "40");
    // Already under Put (2) but placed at the pile, so its flight ends at local zero without a
    // change of parent.
    EXPECT_EQ(auto14.parent(), st().Put2.get());
    expectNear(auto14.position(), world(st().PullObj), "it starts at the pile");
    EXPECT_FALSE(blocksPointer(auto14));
    EXPECT_FALSE(st().ial);
    EXPECT_FALSE(st().iat);
    EXPECT_FALSE(dragEnabled(passed));
    run(0.45);
    EXPECT_EQ(auto14.localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(scaleOf(auto14), 0.8f);
    expectNear(passed.position(), world(st().Put1));
    EXPECT_EQ(st().tilesObjArr.size(), 14u) << "the rack is not touched";

    ws->clearSent();
    // 0 is no tile id: it earns an error report and adds no third tile.
    receive(R"({"com":"-1","comp":"0"})");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_TRUE(sent()[0].starts_with(R"({"hata":")"));
    EXPECT_EQ(st().endTilesArr.size(), 2u);
}

}  // namespace
}  // namespace okey::test
