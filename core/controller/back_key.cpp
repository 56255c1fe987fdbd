#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"

namespace okey {

using namespace scene_access;

// Android's back key: the first line that applies acts. At the table it is the leave button.
void FunctionsScript::backKey() {
    FunctionsState& s = m_state;
    if (shows(s.LOGINSCREEN)) {
        m_services.device.quit();
    } else if (shows(s.VIREL)) {
        leaveClick();
    } else if (shows(s.StatsPanel)) {
        ShowStatsPanel();
    } else if (shows(s.DavetPanel)) {
        ShowDavetPanel();
    } else if (shows(s.CreatePanel)) {
        ShowCreatePanel();
    }
}

}  // namespace okey
