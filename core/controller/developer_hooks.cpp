#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"

namespace okey {

using namespace scene_access;

// Logs a development build in with a fixed test account, skipping the social login dialog.
void FunctionsScript::TestVoid() {
    m_connection.send(wire::apv(m_services.device.applicationVersion()));
    if (!shows(m_state.LOGINSCREEN)) return;
    const auto token = m_services.credentials.get(kDeveloperTokenKey);
    if (token && !token->empty()) FacebookLogin(*token);
}

void FunctionsScript::TestVoid2() {
    m_connection.send(wire::test());
    if (shows(m_state.LOGINSCREEN)) m_connection.send(wire::developer());
}

}  // namespace okey
