#include "core/controller/functions_script.h"
#include "table/tile_events/tile_handling.h"

namespace okey {

namespace {

constexpr double kToTakerSeconds = 0.3;

}  // namespace

// A discard was taken. The own take was shown already and is only confirmed here; another
// player's takes the tile off its spot to his seat.
void FunctionsScript::take(const json::Value& msg) {
    FunctionsState& s = m_state;
    const json::Value taken = msg["nget"];
    const json::Value seat = taken[0];
    const int tileId = tile_events::tileIdOf(taken[1]);
    if (tile_events::isOwnSeat(s, seat.text())) {
        if (s.lastgetTile == tileId) s.lastgetTile = 0;
        return;
    }
    const NodeHandle& taker = s.playersObjArr[tile_events::seatOf(seat) - 1];

    m_services.audio.play("Audio/tile4");
    const NodeHandle found = tile_events::findTile(s.endTilesArr, tileId, true);
    if (!found || !taker) return;
    Node& tile = *found.get();
    Tweener& tweener = m_services.tweener;
    tweener.killAll(tile);  // a discard taken before it landed flies on from where it is
    // The tile that flew is the one that goes, wherever the list has moved it meanwhile.
    tweener.move(tile, taker->position(), kToTakerSeconds).onComplete(whileAlive([this, found] {
        Node* t = found.get();
        if (!t) return;
        tile_events::removeTile(m_state.endTilesArr, *t);
        m_services.scene.destroy(*t);
    }));
}

}  // namespace okey
