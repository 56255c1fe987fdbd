/*
 * Tests the screens in a fixed order, so with both VIREL and StatsPanel showing only leaveClick()
 * runs; with none of the five showing, the key does nothing.
 */
#include "core/controller/back_key.h"

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "platform/services/device.h"

namespace okey {

using namespace scene_access;

// At the table it is the leave button.
void backKeyLines(FunctionsScript& game, DeviceInfo& device) {
    const FunctionsState& s = game.state();
    if (shows(s.LOGINSCREEN)) {
        device.quit();
    } else if (shows(s.VIREL)) {
        game.leaveClick();
    } else if (shows(s.StatsPanel)) {
        // Reached only while the panel shows, where this call closes it.
        game.ShowStatsPanel();
    } else if (shows(s.DavetPanel)) {
        game.ShowDavetPanel();
    } else if (shows(s.CreatePanel)) {
        game.ShowCreatePanel();
    }
}

void FunctionsScript::backKey() {
    backKeyLines(*this, m_services.device);
}

}  // namespace okey
