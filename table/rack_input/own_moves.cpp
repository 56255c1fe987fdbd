#include <algorithm>
#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "table/rack_input/drag_drop.h"
#include "table/rack_input/rack_tile.h"
#include "table/seat_view.h"

// The own moves with the tiles: draw, take and discard. Each is applied to the table at once and
// sent; the server's answer confirms it or rolls it back.
namespace okey {

using namespace scene_access;

namespace {

constexpr std::size_t kFullRack = 15;     // a rack right after a take: fourteen and the one taken
constexpr double kDiscardFlightUp = 0.4;  // from the rack, which lies below the own spot
constexpr double kDiscardFlight = 0.2;
constexpr double kRefusedSlide = 0.3;

constexpr const char* kOkeyDiscarded = "Oppps...";
constexpr const char* kDrawFirst = "Taş almanız gerekiyor.";
constexpr const char* kTakenNotDiscarded = "Gelen taşı bu şekilde atamazsınız.";

bool ownPairsBadgeShown(const FunctionsState& s) {
    if (s.seat < 1 || s.seat > s.playersObjArr.size()) return false;
    return shows(table::occupiedChild(s.playersObjArr[s.seat - 1], table::kPairsBadge));
}

}  // namespace

void FunctionsScript::pullTile() {
    if (m_state.ial) m_connection.send(wire::drawFromPile());
}

void FunctionsScript::getTile(Node& tile) {
    FunctionsState& s = m_state;
    const int id = rack_input::tileIdOf(tile);
    if (id == 0) return;
    const NodeHandle handle = tile.handle();
    tile.setName(rack_input::tileName(id));
    s.tilesObjArr.push_back(handle);
    if (auto it = std::find(s.endTilesArr.begin(), s.endTilesArr.end(), handle);
        it != s.endTilesArr.end())
        s.endTilesArr.erase(it);
    // The discard beneath it is not the player's to take.
    if (!s.endTilesArr.empty())
        if (Node* under = s.endTilesArr.back().get()) rack_input::setBlocksPointer(*under, false);
    s.tmpgetTile = s.lastgetTile = static_cast<std::uint8_t>(id);
    if (s.tilesObjArr.size() != kFullRack)
        m_connection.send(wire::hata(std::to_string(s.tilesObjArr.size())));
    s.ial = false;
    s.iat = true;
    m_connection.send(wire::takeDiscard());
}

void FunctionsScript::throwTile(Node& tile) {
    FunctionsState& s = m_state;
    const int id = rack_input::tileIdOf(tile);
    if (id == 0) return;
    const NodeHandle handle = tile.handle();
    const auto listed = std::find(s.tilesObjArr.begin(), s.tilesObjArr.end(), handle);
    Tweener& tweener = m_services.tweener;

    if (s.iat && listed != s.tilesObjArr.end() && id != s.tmpgetTile) {
        s.tilesObjArr.erase(listed);
        s.endTilesArr.push_back(handle);
        rack_input::setBlocksPointer(tile, false);
        rack_input::setDragEnabled(tile, false);
        tile.setLocalScale({table::kSpotScale, table::kSpotScale, 1});
        tile.setName(rack_input::tileName(id));
        if (const NodeHandle put2 = s.Put2) {
            // A slide still running (the deal's, a shift's) must not pull the tile off its spot.
            tweener.killAll(tile);
            const Vec3 spot = put2->position();
            const double seconds = tile.position().y < spot.y ? kDiscardFlightUp : kDiscardFlight;
            tweener.move(tile, spot, seconds).onComplete([handle, put2] {
                if (!handle || !put2) return;
                handle->setParent(put2.get(), true);
                handle->setLocalPosition({0, 0, 0});
            });
        }
        if (!rack_input::faceShown(tile) && s.playerLen > 1) ToastBox(kOkeyDiscarded);
        s.lastThrowTile = static_cast<std::uint8_t>(id);
        if (ownPairsBadgeShown(s)) YerdekiTaslar();
        s.ial = false;
        s.iat = false;
        m_connection.send(wire::discard(id));
        return;
    }

    // Refused: the lists stay as they were and the tile goes back where it was pressed.
    const DragDrop* drag = tile.get<DragDrop>();
    const Vec3 now = tile.localPosition();
    const Vec3 back = drag ? Vec3{drag->startPos.x, drag->startPos.y, 0} : now;
    tweener.localMove(tile, back, kRefusedSlide).onComplete([handle] {
        if (handle) rack_input::setBlocksPointer(*handle.get(), true);
    });
    if (!s.iat && s.ial)
        ToastBox(kDrawFirst);
    else if (id == s.tmpgetTile)
        ToastBox(kTakenNotDiscarded);
}

}  // namespace okey
