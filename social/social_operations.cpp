/*
 * Builds the Social object out of the controller's state and services, then forwards the
 * controller's social operations to its profile, table chat, invitations and friend list.
 * setUpSocial has to run before any forwarder, because they dereference m_social without a test.
 * The forwarders keep no state of their own.
 */
#include <string>

#include "core/controller/functions_script.h"
#include "platform/scene/rich_text.h"
#include "social/social.h"

// The controller's chats, friends, invitations and profiles: made here, and each operation goes
// to the part of Social that owns it.
namespace okey {

void FunctionsScript::setUpSocial() {
    // The context refers to the controller's own members and copies little more than the keyboard
    // pointer and the lifetime, so every part works on the same live state. The parts register
    // their message handlers in their constructors, so the commands are in place when this call
    // returns.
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

void FunctionsScript::ShowStatsPanel() {
    m_social->profile.ShowStatsPanel();
}
void FunctionsScript::statsReq(const std::string& playerid) {
    m_social->profile.statsReq(playerid);
}
void FunctionsScript::fillStatsHeader(const Node& view, const Node* picture) {
    m_social->profile.fillHeader(view, picture);
}

void FunctionsScript::ShowChatPanel() {
    m_social->tableChat.ShowChatPanel();
}
void FunctionsScript::openChatKeyboard() {
    m_social->tableChat.openKeyboard();
}

void FunctionsScript::ShowDavetPanel() {
    m_social->invitations.ShowDavetPanel();
}
void FunctionsScript::inviteClicked(Node& button, const StatusScript& record) {
    m_social->invitations.inviteClicked(button, record);
}
void FunctionsScript::clearFriendList() {
    m_social->friendList.clear();
}

}  // namespace okey
