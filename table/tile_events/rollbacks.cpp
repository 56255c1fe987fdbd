#include "core/controller/functions_script.h"
#include "table/tile_events/tile_handling.h"

namespace okey {

namespace {

constexpr double kBackToPut1Seconds = 0.5;
constexpr double kBackToRackSeconds = 0.4;

}  // namespace

// The server did not confirm the own take: the tile returns to the neighbour's spot.
void FunctionsScript::BackPut1(std::uint8_t tileId) {
    FunctionsState& s = m_state;
    const NodeHandle found = tile_events::findTile(s.tilesObjArr, tileId);
    if (!found) return;
    ToastBox("Yavaş bağlantı nedeni aldığınız taş onaylanmadı.");
    Node& tile = *found.get();
    Tweener& tweener = m_services.tweener;
    // The drop's slide onto the rack may still run; it must not pull the tile back.
    tweener.killAll(tile);
    tweener.move(tile, s.Put1->position(), kBackToPut1Seconds).onComplete(whileAlive([this, found] {
        Node* t = found.get();
        if (!t) return;
        tile_events::freeze(*t);
        tile_events::setSpotScale(*t);
        FunctionsState& state = m_state;
        tile_events::removeTile(state.tilesObjArr, *t);
        state.endTilesArr.push_back(found);
    }));
}

// The server reported another own discard than the one shown: the shown one returns to the rack.
void FunctionsScript::BackToStaka(std::uint8_t tileId) {
    FunctionsState& s = m_state;
    const NodeHandle found = tile_events::findTile(s.endTilesArr, tileId);
    if (!found) return;
    ToastBox("Yavaş bağlantı, attığınız taş senkron edilemedi.");
    Node* rack = s.istakaObj.get();
    Node& tile = *found.get();
    Tweener& tweener = m_services.tweener;
    // A flight to the own spot still under way would put the tile there on arrival.
    tweener.killAll(tile);
    tile.setParent(rack, true);
    const Vec2 slot = PullNull2();
    tweener.localMove(tile, {slot.x, slot.y, 0}, kBackToRackSeconds)
        .onComplete(whileAlive([this, found] {
            Node* t = found.get();
            if (!t) return;
            tile_events::setDragEnabled(*t, true);
            tile_events::setBlocksPointer(*t, true);
            t->setLocalScale({1, 1, t->localScale().z});
            FunctionsState& state = m_state;
            tile_events::removeTile(state.endTilesArr, *t);
            state.tilesObjArr.push_back(found);
        }));
}

}  // namespace okey
