#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"

namespace okey {

using namespace scene_access;

// A banned account stays where it is; anyone else starts over from the login screen on the same
// socket, and the automatic login may run again once the link is back.
void FunctionsScript::ResetGame() {
    FunctionsState& s = m_state;
    if (shows(s.BannedPanel)) return;
    resetTable();
    s.trysigning = false;
    clearFriendList();
    if (!shows(s.LOGINSCREEN)) firstScene();
    m_connection.ReConnect();
}

}  // namespace okey
