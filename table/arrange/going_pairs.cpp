#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "table/arrange/rack_tiles.h"
#include "table/rules/seats.h"
#include "table/seat_view.h"

namespace okey {

using namespace scene_access;

// Before the server has confirmed going for pairs the button asks; afterwards (the badge on the
// own seat shows) it opens the tiles lying on the discard spots. A spectator has neither.
void FunctionsScript::goPairsOrShow() {
    const FunctionsState& s = m_state;
    pressPulse(childOf(s.dizObj, table::kGoPairsButton));
    if (!s.playing) return;
    if (s.seat < 1 || s.seat > rules::kSeats) return;
    const NodeHandle badge = table::occupiedChild(s.playersObjArr[s.seat - 1], table::kPairsBadge);
    if (shows(badge)) {
        ShowYerdekiTaslar();
    } else {
        ShowciftAskPanel();
    }
}

void FunctionsScript::ShowciftAskPanel() {
    const NodeHandle& panel = m_state.ciftAskPanel;
    if (shows(panel)) {
        clickSound();
        closePanel(panel);
    } else {
        openPanel(panel);
    }
}

void FunctionsScript::ShowYerdekiTaslar() {
    const NodeHandle& panel = m_state.YerTPanel;
    if (shows(panel)) {
        clickSound();
        closePanel(panel);
    } else {
        openPanel(panel);
    }
}

}  // namespace okey
