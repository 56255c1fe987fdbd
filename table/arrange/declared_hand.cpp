#include <optional>
#include <string>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/status_script.h"
#include "platform/format/integer_parse.h"
#include "table/arrange/rack_tiles.h"
#include "table/rules/hand_check.h"

namespace okey {

// A tile dropped on the indicator or the middle pile declares the hand as the rack lies; the
// dropped tile is still at its drop point. The server judges the groups.
void FunctionsScript::CheckForhand(int tileId) {
    FunctionsState& s = m_state;
    table::dropMissing(s.tilesObjArr);
    std::vector<rules::RackTile> tiles;
    tiles.reserve(s.tilesObjArr.size());
    for (const NodeHandle& tile : s.tilesObjArr) {
        const Vec3 p = tile->localPosition();
        tiles.push_back({fmt::parseInt32(statusScriptOf(*tile.get()).uniq), {p.x, p.y}});
    }
    const std::vector<std::size_t> order = rules::xOrder(tiles);
    table::storeInOrder(s.tilesObjArr, order);
    std::vector<rules::RackTile> byX;
    byX.reserve(tiles.size());
    for (std::size_t i : order) byX.push_back(tiles[i]);

    if (const std::optional<std::string> hand = rules::CheckForhand(byX, tileId, s.ial, s.iat))
        m_connection.send(*hand);
}

}  // namespace okey
