#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "platform/scene/toggle.h"

namespace okey {

using namespace scene_access;

namespace {

void mirror(const NodeHandle& n, bool off) {
    if (Toggle* toggle = n ? n->getInChildren<Toggle>() : nullptr)
        toggle->setIsOnWithoutNotify(off);
}

}  // namespace

// The settings toggle and the table's toggle are one switch: on means the sound is off. The state
// lives only in the toggles, so each run starts as the layout sets them.
void FunctionsScript::soundSwitched(bool off) {
    m_services.audio.setVolume(off ? 0 : 1);
    mirror(m_state.SesToggle, off);
    mirror(childOf(m_state.dizObj, 3), off);
    clickSound();
}

}  // namespace okey
