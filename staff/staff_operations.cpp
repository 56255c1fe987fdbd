/*
 * Passes the staff panel's actions and the server messages meant for it on to a single HelpScript,
 * handing each message over unchanged. setUpHelp creates that object and has to run first, because
 * the other methods use m_help without checking it.
 */
#include "core/controller/functions_script.h"
#include "staff/help_script.h"

// The controller's operations of the staff panel and the sanction notices: each goes to
// HelpScript.
namespace okey {

void FunctionsScript::setUpHelp() {
    // Designated initialisers must follow the order in which Context declares its members, so a
    // new one has to be inserted at its declared place.
    m_help = makeOwnedPart<HelpScript>(HelpScript::Context{.game = *this,
                                                           .scene = m_services.scene,
                                                           .tweener = m_services.tweener,
                                                           .connection = m_connection,
                                                           .log = m_services.log,
                                                           .alive = m_lifetime});
}

void FunctionsScript::ShowHelpPanel() {
    m_help->ShowHelpPanel();
}
void FunctionsScript::closeHelpPanel() {
    m_help->hide();
}
// The message's content is not read: its arrival alone brings up the button.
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
