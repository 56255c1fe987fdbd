#include <string>
#include <vector>

#include "tests/game/rack_input/rack_fixture.h"

namespace okey::test {
namespace {

using rules::bottom;
using rules::top;
using Sent = std::vector<std::string>;

// One own turn from the server's messages to the player's finger and back: a fourteen-tile hand
// (tiles 20..33), the neighbour at seat 2 passes tile 40, the player draws or takes, discards by
// dragging onto the own spot, and the server answers.
class WholeTurn : public RackTest {
  protected:
    void dealt() {
        seated();
        receive(R"({"hand":[20,21,22,23,24,25,26,27,28,29,30,31,32,33]})");
        frames(0.6);
        passedDiscard(40);
        ASSERT_TRUE(st().ial);
        ws->clearSent();
    }

    Node& tile(int id) {
        for (const NodeHandle& h : st().tilesObjArr)
            if (h && h->name() == "Tile(" + std::to_string(id) + ")") return *h.get();
        for (const NodeHandle& h : st().endTilesArr)
            if (h && h->get<StatusScript>()->uniq == std::to_string(id)) return *h.get();
        throw std::logic_error("no tile " + std::to_string(id));
    }

    Node& passed() { return *st().endTilesArr.back().get(); }

    // The draw: the pile pressed, the server's tile under the finger, let go on top column 4.
    void drawFromPile() {
        press(pile());
        frame();
        ASSERT_EQ(sent(), (Sent{R"({"tile":-2})"}));
        receive(R"({"pull":"50","f":"1"})");
        frame();
        moveTo(onRack(4, top));
        frame();
        release(onRack(4, top));
        frame();
        frames(0.3);
        EXPECT_EQ(at(tile(50)), slot(4, top));
        EXPECT_FALSE(blocks(passed())) << "after the draw the neighbour's discard stays";
    }

    // The take: the neighbour's discard dragged onto top column 4, and the server confirms.
    void takeDiscard(bool confirmed) {
        drag(centre(passed()), onRack(4, top));
        ASSERT_EQ(sent(), (Sent{R"({"tile":-1})"}));
        if (confirmed) receive(R"({"nget":["1","40"]})");
        frames(0.3);
        EXPECT_EQ(at(tile(40)), slot(4, top));
    }

    void discardByDrag(int id) {
        ws->clearSent();
        drag(centre(tile(id)), ownSpot());
        EXPECT_EQ(sent(), (Sent{"{\"tile\":" + std::to_string(id) + "}"}));
    }

    void onOwnSpot(const Node& t) {
        EXPECT_EQ(t.parent(), st().Put2.get());
        EXPECT_EQ(t.localPosition(), (Vec3{0, 0, 0}));
        EXPECT_TRUE(listed(st().endTilesArr, t));
    }
};

TEST_F(WholeTurn, EveryTileOnTheTableCarriesTheDragBehaviour) {
    dealt();
    receive(R"({"pull":"-1","f":"2"})");  // flies face down from the pile to seat 2
    int tiles = 0;
    for (Node* parent : {st().istakaObj.get(), st().PullTweenObj.get()})
        for (const auto& child : parent->children()) {
            if (child->name().rfind("Dizim", 0) == 0) continue;
            ++tiles;
            const DragDrop* drag = child->get<DragDrop>();
            ASSERT_NE(drag, nullptr) << child->name();
            const bool own = listed(st().tilesObjArr, *child);
            EXPECT_EQ(drag->enabled(), own || child.get() == &passed()) << child->name();
        }
    EXPECT_EQ(tiles, 14 + 1 + 1);
}

TEST_F(WholeTurn, DrawThenDiscardConfirmed) {
    dealt();
    drawFromPile();
    discardByDrag(21);
    receive(R"({"tile":"21","f":"1","t":"2"})");
    frames(0.5);
    EXPECT_EQ(st().lastThrowTile, 0);
    onOwnSpot(tile(21));
    EXPECT_EQ(st().tilesObjArr.size(), 14u);
    EXPECT_EQ(tile(50).name(), "Tile(50)");
    EXPECT_FALSE(st().ial);
    EXPECT_FALSE(st().iat);
}

TEST_F(WholeTurn, TakeThenDiscardConfirmed) {
    dealt();
    takeDiscard(true);
    EXPECT_EQ(st().lastgetTile, 0) << "the take is confirmed";
    discardByDrag(21);
    receive(R"({"tile":"21","f":"1","t":"2"})");
    frames(0.5);
    EXPECT_EQ(st().lastThrowTile, 0);
    onOwnSpot(tile(21));
    EXPECT_TRUE(listed(st().tilesObjArr, tile(40)));
    EXPECT_EQ(st().tilesObjArr.size(), 14u);
}

TEST_F(WholeTurn, LateConfirmationRollsTheTakeAndTheDiscardBack) {
    dealt();
    takeDiscard(false);
    discardByDrag(21);
    frames(0.5);
    // The server never saw the take in time and discarded tile 22 for the player.
    receive(R"({"tile":"22","f":"1","t":"2"})");
    EXPECT_EQ(topNotice(), "Yavaş bağlantı, attığınız taş senkron edilemedi.");
    frames(0.6);
    Node& taken = tile(40);
    EXPECT_TRUE(listed(st().endTilesArr, taken)) << "the take went back to the neighbour's spot";
    EXPECT_FALSE(listed(st().tilesObjArr, taken));
    EXPECT_FALSE(taken.get<DragDrop>()->enabled());
    Node& thrown = tile(21);
    EXPECT_TRUE(listed(st().tilesObjArr, thrown)) << "the local discard came back";
    EXPECT_EQ(thrown.parent(), st().istakaObj.get());
    EXPECT_EQ(at(thrown), slot(9, top)) << "the rack's first free slot at the time";
    onOwnSpot(tile(22));
    EXPECT_EQ(st().tilesObjArr.size(), 13u) << "the dealt hand less the server's discard";

    // The tile that came back is the player's to move again.
    frames(0.3);
    drag(centre(thrown), onRack(2, bottom - 30));
    frames(0.3);
    EXPECT_EQ(at(thrown), slot(2, bottom));
}

}  // namespace
}  // namespace okey::test
