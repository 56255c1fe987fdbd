#include <string>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/status_script.h"
#include "table/arrange/rack_tiles.h"
#include "table/rules/arrangement.h"

namespace okey {

using namespace scene_access;

namespace {

// A press of either arrangement button sorts the rack by the tiles' chips as text; a rack too
// small to arrange is left alone. Tells whether the arrangement should go on.
bool sortRackForArrangement(FunctionsState& s) {
    if (!rules::canArrange(s.tilesObjArr.size())) return false;
    table::dropMissing(s.tilesObjArr);
    std::vector<std::string> chips;
    chips.reserve(s.tilesObjArr.size());
    for (const NodeHandle& tile : s.tilesObjArr) chips.push_back(statusScriptOf(*tile.get()).chip);
    table::storeInOrder(s.tilesObjArr, rules::textOrder(chips));
    return true;
}

}  // namespace

void FunctionsScript::arrangeRuns() {
    pressPulse(childOf(m_state.dizObj, table::kRunsButton));
    clickSound();
    if (sortRackForArrangement(m_state)) seriDiz();
}

void FunctionsScript::arrangePairs() {
    pressPulse(childOf(m_state.dizObj, table::kPairsArrangeButton));
    clickSound();
    if (sortRackForArrangement(m_state)) ciftDiz();
}

}  // namespace okey
