#pragma once

#include <string>
#include <vector>

#include "platform/scene/button.h"
#include "table/rules/rack_grid.h"
#include "table/seat_view.h"
#include "tests/game/table_scene/table_fixture.h"

namespace okey::test {

// Seated at seat 1 of a two-player table with a hand under way. The indicator is yellow 13, so
// the okey is yellow 1 (tile 40 or 92) and the red, black and blue tiles are plain.
class ArrangeTest : public TableTest {
  protected:
    void seated() {
        atTable();
        receive(players({player(1, "Ayşe", "9001", "77"), player(2, "Ali", "501")}));
        run(0.6);
        ws->clearSent();
    }

    void seatedInHand() {
        seated();
        receive(R"({"gosterge":"52","ucret":"1000","canak":"2000"})");
        ws->clearSent();
        audio.clearPlays();
    }

    // A tile put on the own rack at a slot, as the rack's list holds it.
    Node& onRack(int tileId, Vec2 at) {
        Node& tile = game->makeTile(tileId, *st().istakaObj.get(), {at.x, at.y, 0});
        st().tilesObjArr.push_back(tile.handle());
        return tile;
    }

    // Tiles on the rack at top columns 0.. and then bottom columns 0.., in the given order.
    std::vector<Node*> rackOf(const std::vector<int>& tileIds) {
        std::vector<Node*> tiles;
        for (std::size_t i = 0; i < tileIds.size(); ++i) {
            const int k = static_cast<int>(i);
            tiles.push_back(&onRack(tileIds[i], k < rules::kRackColumns
                                                    ? rules::topSlot(k)
                                                    : rules::bottomSlot(k - rules::kRackColumns)));
        }
        return tiles;
    }

    Node& dizButton(int i) { return *st().dizObj->child(i); }
    void press(Node& button) { button.get<Button>()->press(); }
    Node& pairsBadge(int seat) {
        return *table::occupiedChild(st().playersObjArr[seat - 1], table::kPairsBadge).get();
    }
};

}  // namespace okey::test
