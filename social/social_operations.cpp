#include <string>

#include "core/controller/functions_script.h"
#include "platform/scene/rich_text.h"
#include "social/social.h"

// The controller's chats, friends, invitations and profiles: made here, and each operation goes
// to the part of Social that owns it.
namespace okey {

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
    m_commands.on("goz", [this](const json::Value& msg) { tablePlayersBox(msg); });
    m_commands.on("friends", [this](const json::Value& msg) { friendList(msg); });
    m_commands.on("on", [this](const json::Value& msg) { friendOnline(msg); });
    m_commands.on("off", [this](const json::Value& msg) { friendOffline(msg); });
    m_commands.on("delf", [this](const json::Value& msg) { friendRemoved(msg); });
    m_commands.on("ijg", [this](const json::Value& msg) { friendAtTable(msg); });
    m_commands.on("ilg", [this](const json::Value& msg) { friendLeftTable(msg); });
    m_commands.on("fscore", [this](const json::Value& msg) { friendScore(msg); });
    m_commands.on("freq", [this](const json::Value& msg) { friendRequest(msg); });
    m_commands.on("freq2", [this](const json::Value& msg) { friendRequestAccepted(msg); });
    m_commands.on("dav", [this](const json::Value& msg) { tableInvitation(msg); });
    m_commands.on("davlist", [this](const json::Value& msg) { invitationCandidates(msg); });
    m_commands.onCom("freq", [this](const json::Value& msg) { friendRequestDelivered(msg); });
    m_commands.onCom("frex", [this](const json::Value& msg) { friendRequestWithdrawn(msg); });
    m_commands.onCom("frez", [this](const json::Value& msg) { friendRequestApproved(msg); });
    m_commands.onCom("ftx", [this](const json::Value& msg) { requestsTooFast(msg); });
    m_commands.onCom("gc10", [this](const json::Value& msg) { needsTenWins(msg); });
    m_commands.on("gift", [this](const json::Value& msg) { giftReceived(msg); });
    m_commands.onCom("gx", [this](const json::Value& msg) { noMoreGifts(msg); });
    m_commands.on("leaders", [this](const json::Value& msg) { fillLeadersPanel(msg); });
    m_commands.on("weekly", [this](const json::Value& msg) { fillweeklyPanel(msg); });
    m_commands.on("tecrube", [this](const json::Value& msg) { fillTecrubePanel(msg); });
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
void FunctionsScript::tablePlayersBox(const json::Value& msg) {
    m_social->boxes.tablePlayers(msg);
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
void FunctionsScript::friendList(const json::Value& msg) {
    m_social->friendList.friends(msg);
}
void FunctionsScript::friendOnline(const json::Value& msg) {
    m_social->friendList.online(msg);
}
void FunctionsScript::friendOffline(const json::Value& msg) {
    m_social->friendList.offline(msg);
}
void FunctionsScript::friendRemoved(const json::Value& msg) {
    m_social->friendList.removed(msg);
}
void FunctionsScript::friendAtTable(const json::Value& msg) {
    m_social->friendList.atTable(msg);
}
void FunctionsScript::friendLeftTable(const json::Value& msg) {
    m_social->friendList.leftTable(msg);
}
void FunctionsScript::friendScore(const json::Value& msg) {
    m_social->friendList.chips(msg);
}
void FunctionsScript::friendRequest(const json::Value& msg) {
    m_social->boxes.friendRequest(msg);
}
void FunctionsScript::tableInvitation(const json::Value& msg) {
    m_social->boxes.invitation(msg);
}
void FunctionsScript::invitationCandidates(const json::Value& msg) {
    m_social->invitations.candidates(msg);
}
void FunctionsScript::friendRequestAccepted(const json::Value& msg) {
    ToastBox(escapeRichText(msg.text("freq2")) + " arkadaşlık isteğinizi onayladı.");
}
void FunctionsScript::friendRequestDelivered(const json::Value& /*msg*/) {
    ToastBox("Arkadaşlık isteği iletildi.");
}
void FunctionsScript::friendRequestWithdrawn(const json::Value& /*msg*/) {
    ToastBox("Arkadaşlık isteği iptal edildi.");
}
void FunctionsScript::friendRequestApproved(const json::Value& /*msg*/) {
    ToastBox("Arkadaşlık isteğiniz onaylandı.");
}
void FunctionsScript::requestsTooFast(const json::Value& /*msg*/) {
    ToastBox("Yeni istek göndermek için 10 saniye beklemelisin.");
}
void FunctionsScript::needsTenWins(const json::Value& /*msg*/) {
    ToastBox("10 el kazanmadan bu işlevi kullanamaz.");
}

}  // namespace okey
