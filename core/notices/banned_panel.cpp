#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "platform/scene/label.h"

namespace okey {

using namespace scene_access;

// A ban that blocks the account silences the game and covers it for good: nothing hides the
// panel again, and the reconnect button does nothing while it shows.
void FunctionsScript::showBannedPanel(std::string_view reason) {
    FunctionsState& s = m_state;
    m_services.audio.setVolume(0);
    setShown(s.BannedPanel, true);
    if (const NodeHandle text = childOf(s.BannedPanel, 1)) {
        if (Label* label = text->getInChildren<Label>()) {
            // The server's words, shown as they are.
            label->setRichText(false);
            label->setText(std::string(reason));
        }
    }
}

}  // namespace okey
