#include "social/social.h"

#include "core/controller/functions_script.h"

namespace okey {

// The controller makes the social parts once the layout is bound; each wires its own nodes and
// messages.
void FunctionsScript::setUpSocial() {
    m_social = makeOwnedPart<Social>(SocialContext{.game = *this,
                                                   .state = m_state,
                                                   .scene = m_services.scene,
                                                   .tweener = m_services.tweener,
                                                   .audio = m_services.audio,
                                                   .wallClock = m_services.wallClock,
                                                   .device = m_services.device,
                                                   .keyboard = m_services.keyboard,
                                                   .connection = m_connection,
                                                   .commands = m_commands,
                                                   .alive = m_lifetime});
}

}  // namespace okey
