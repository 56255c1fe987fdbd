/*
 * Swaps the whole rack for the server's hand. The hand is built first, then the old tiles are
 * destroyed and their handles dropped, and each new tile slides from its start to its slot. The
 * new handles go into `tilesObjArr`, where later events look for rack tiles.
 */
#include <cstddef>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "table/rules/rack_grid.h"
#include "table/tile_events/dealt_hand.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr double kReDealSeconds = 0.3;

}  // namespace

// The server's rack replaces the client's after they disagreed; the discards stay where they lie.
void FunctionsScript::reDeal(const json::Value& msg) {
    FunctionsState& s = m_state;
    const std::vector<tile_events::DealtTile> hand = tile_events::dealtHand(msg["rehand"]);

    for (const NodeHandle& tile : s.tilesObjArr)
        if (tile) m_services.scene.destroy(*tile.get());
    s.tilesObjArr.clear();
    Node& rack = *s.istakaObj.get();
    for (const tile_events::DealtTile& dealt : hand) {
        const rules::DealPlace& place = dealt.place;
        Node& tile = makeTile(dealt.id, rack, {place.start.x, place.start.y, 0});
        // A top row tile moves in x alone and keeps the y it was made with, so its start must
        // already lie at that row's height.
        if (place.slot.y == rules::top) {
            m_services.tweener.localMoveX(tile, place.slot.x, kReDealSeconds);
        } else {
            m_services.tweener.localMove(tile, {place.slot.x, place.slot.y, 0}, kReDealSeconds);
        }
        s.tilesObjArr.push_back(tile.handle());
    }
    ToastBox("Uyumsuz el veya hatalı bağlantı");
    if (CanvasGroup* group = groupOf(s.istakaObj)) group->setBlocksRaycasts(true);
}

}  // namespace okey
