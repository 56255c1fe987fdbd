#include <string>

#include "core/controller/functions_script.h"
#include "table/tile_events/tile_handling.h"

namespace okey {

namespace {

constexpr double kToOwnSpotSeconds = 0.4;
constexpr double kToSpotSeconds = 0.3;
constexpr std::string_view kPulledTileName = "Tile(PulledTile)";

// The tile the server discarded from the own rack goes onto the own spot `Put2`.
void sendToOwnSpot(FunctionsState& s, Tweener& tweener, const NodeHandle& found, int tileId) {
    Node& tile = *found.get();
    // A slide of the rack still under way would fight the flight, or give the pointer back.
    tweener.killAll(tile);
    tile_events::freeze(tile);
    tile_events::setSpotScale(tile);
    if (tile.name() == kPulledTileName) tile.setName(table::tileName(tileId));
    tile_events::removeTile(s.tilesObjArr, tile);
    s.endTilesArr.push_back(found);
    // The tile that flew is the one put on the spot, even if other discards came meanwhile.
    tweener.move(tile, s.Put2->position(), kToOwnSpotSeconds)
        .onComplete([flown = found, spot = s.Put2] {
            Node* t = flown.get();
            Node* put2 = spot.get();
            if (!t || !put2) return;
            t->setParent(put2, true);
            t->setLocalPosition({0, 0, 0});
        });
}

}  // namespace

// A discard, the own one or another player's. The own one confirms or corrects what the client
// did; another player's flies from his seat to the spot between him and the next player.
void FunctionsScript::discard(const json::Value& msg) {
    FunctionsState& s = m_state;
    const int tileId = tile_events::tileIdOf(msg["tile"]);
    const bool passedToMe = tile_events::isOwnSeat(s, msg.text("t"));
    tile_events::checkTurnSeat(s, msg);
    Tweener& tweener = m_services.tweener;

    if (tile_events::isOwnSeat(s, msg.text("f"))) {
        if (s.lastgetTile != 0) BackPut1(s.lastgetTile);
        if (tileId == s.lastThrowTile) {
            s.lastThrowTile = 0;
        } else if (s.lastThrowTile != 0) {
            BackToStaka(s.lastThrowTile);
        }
        // Still on the rack: the server discarded it for the player, or it is the right tile
        // after the wrong one went back.
        if (const NodeHandle found = tile_events::findTile(s.tilesObjArr, tileId)) {
            sendToOwnSpot(s, tweener, found, tileId);
            s.ial = s.iat = false;
        }
    } else {
        const Vec3 spot = putLoc(msg);  // a seat it cannot place throws before a tile is made
        Node& tile = makeTile(tileId, *s.istakaObj.get(), {0, 0, 0});
        tile.setPosition(PlayerLoc(msg));
        tile_events::setSpotScale(tile);
        tile.setName("Tile(GetTile)");
        tweener.move(tile, spot, kToSpotSeconds);
        s.endTilesArr.push_back(tile.handle());
        if (passedToMe) {
            s.ial = true;
            m_services.audio.play("Audio/turn");
        } else {
            tile_events::setBlocksPointer(tile, false);
        }
    }
    if (passedToMe) s.lastgetTile = s.lastThrowTile = s.tmpgetTile = 0;
    whosTurn(msg);
}

}  // namespace okey
