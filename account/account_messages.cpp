/*
 * Ties account messages from the server to their handlers: "io" and "name" are registered through
 * on, the "com" codes through onCom.
 */
#include "core/controller/functions_script.h"

namespace okey {

// The server's messages about the account.
void FunctionsScript::wireAccountMessages() {
    Commands& c = m_commands;
    // The handlers here capture a bare this, so none may be called once this object is gone.
    c.on("io", [this](const json::Value& msg) { onlineCount(msg); });
    c.on("name", [this](const json::Value& msg) { loginReply(msg); });
    c.onCom("regdev", [this](const json::Value& msg) { registerDevice(msg); });
    c.onCom("regfb", [this](const json::Value& msg) { socialLoginRequested(msg); });
    c.onCom("clfb", [this](const json::Value& msg) { socialLoginExpired(msg); });
    c.onCom("ncs", [this](const json::Value& msg) { nameChangeSaved(msg); });
    c.onCom("gla", [this](const json::Value& msg) { showGuestLogin(msg); });
    c.onCom("xipa", [this](const json::Value& msg) { deviceHasAccount(msg); });
}

}  // namespace okey
