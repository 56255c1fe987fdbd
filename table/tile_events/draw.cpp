#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "table/rules/middle_pile.h"
#include "table/tile_events/flying_tile.h"
#include "table/tile_events/tile_handling.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kToSeatSeconds = 0.5;
constexpr int kFaceDownHidden = 1;  // the number element, hidden on a tile drawn face down

}  // namespace

// A draw from the middle pile. The own draw brings the tile id and puts the tile under the
// pointer, where it follows the finger until dropped; another player's flies face down to him.
void FunctionsScript::draw(const json::Value& msg) {
    FunctionsState& s = m_state;
    const bool own = msg.text("pull") != "-1";
    const int tileId = own ? tile_events::tileIdOf(msg["pull"]) : 0;
    const NodeHandle counter = childOf(s.PullObj, 1);
    const Label* count = labelIn(counter);
    const std::string left =
        count ? rules::pileTextAfterDraw(count->text(), s.playerLen) : std::string();
    if (count) setText(counter, left);

    if (own) {
        s.ial = false;
        s.iat = true;
        Node& tile = makeTile(tileId, *s.istakaObj.get(), {0, 0, 0});
        const Vec2 pointer = m_services.scene.events().pointerPosition();
        tile.setPosition({pointer.x, pointer.y, 0});
        tile.setName("Tile(PulledTile)");
        s.tilesObjArr.push_back(tile.handle());
        tile_events::closeNeighbourDiscard(s, m_services.tweener);
        return;
    }

    m_services.audio.play("Audio/tile4");
    Node& tile = tile_events::makeFlyingTile(m_services.scene, s, s.PullObj->localPosition());
    tile_events::tileNumber(tile).setText("");
    if (tile.childCount() > kFaceDownHidden) tile.child(kFaceDownHidden)->setActive(false);
    tile_events::setSpotScale(tile);
    m_services.tweener.move(tile, PlayerLoc(msg), kToSeatSeconds)
        .onComplete([&scene = m_services.scene, flying = tile.handle()] {
            if (Node* n = flying.get()) scene.destroy(*n);
        });
}

}  // namespace okey
