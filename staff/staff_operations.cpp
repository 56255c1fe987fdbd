/*
 * Builds the staff panel part and connects server messages to it. A message runs its registered
 * handler, which calls the controller method of that subject, and that passes the message on
 * unchanged. All of them share m_help and use it without a check, so setUpHelp has to run before
 * any other operation here.
 */
#include "core/controller/functions_script.h"
#include "staff/help_script.h"

// The controller's operations of the staff panel and the sanction notices: each goes to
// HelpScript.
namespace okey {

void FunctionsScript::setUpHelp() {
    // Built before any handler is registered: a missing layout path throws here and leaves no
    // command pointing at an empty m_help. The panel holds m_lifetime weakly, so its guarded
    // callbacks do nothing once that expires.
    m_help = makeOwnedPart<HelpScript>(HelpScript::Context{.game = *this,
                                                           .scene = m_services.scene,
                                                           .tweener = m_services.tweener,
                                                           .connection = m_connection,
                                                           .log = m_services.log,
                                                           .alive = m_lifetime});
    m_commands.on("bantype", [this](const json::Value& msg) { banNotice(msg); });
    m_commands.on("admin", [this](const json::Value& msg) { HelpPanelFill(msg); });
    m_commands.on("sikayetler", [this](const json::Value& msg) { SikayetFill(msg); });
    m_commands.on("last10buy", [this](const json::Value& msg) { lastbuyfill(msg); });
    m_commands.on("userq", [this](const json::Value& msg) { userqfill(msg); });
    m_commands.on("userdip", [this](const json::Value& msg) { userdipfill(msg); });
    m_commands.on("userfc", [this](const json::Value& msg) { userfcfill(msg); });
    m_commands.onCom("adm", [this](const json::Value& msg) { showStaffButton(msg); });
}

void FunctionsScript::ShowHelpPanel() {
    m_help->ShowHelpPanel();
}
// Hides at once, whereas ShowHelpPanel slides, and in either direction.
void FunctionsScript::closeHelpPanel() {
    m_help->hide();
}
// The message's arrival is the whole signal; its content is not read.
void FunctionsScript::showStaffButton(const json::Value& /*msg*/) {
    m_help->showButton();
}
void FunctionsScript::HelpPanelFill(const json::Value& msg) {
    m_help->HelpPanelFill(msg);
}
void FunctionsScript::SikayetFill(const json::Value& msg) {
    m_help->SikayetFill(msg);
}
void FunctionsScript::lastbuyfill(const json::Value& msg) {
    m_help->lastbuyfill(msg);
}
void FunctionsScript::userqfill(const json::Value& msg) {
    m_help->userqfill(msg);
}
void FunctionsScript::userdipfill(const json::Value& msg) {
    m_help->userdipfill(msg);
}
void FunctionsScript::userfcfill(const json::Value& msg) {
    m_help->userfcfill(msg);
}
void FunctionsScript::banNotice(const json::Value& msg) {
    m_help->banNotice(msg);
}

}  // namespace okey
