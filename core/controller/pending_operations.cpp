#include "core/controller/functions_script.h"

// Operations of the features still being built (login, lobby, table, friends, chat, settings).
// The controls are wired to them already, so each feature only fills in its body here or moves
// it to its own folder.
namespace okey {

void FunctionsScript::ShowStatsPanel() {}
void FunctionsScript::friendAddClick() {}
void FunctionsScript::muteViewed() {}
void FunctionsScript::foldReport() {}
void FunctionsScript::sendReport() {}
void FunctionsScript::statsReq(const std::string& /*playerid*/) {}
void FunctionsScript::fillStatsHeader(const Node& /*view*/, const Node* /*picture*/) {}
void FunctionsScript::leaderStatsReq(const Node& /*view*/) {}
void FunctionsScript::openChatKeyboard() {}
void FunctionsScript::showNoGift(Node& /*seatView*/) {}
void FunctionsScript::closeFriendChat() {}
void FunctionsScript::sendFriendChat(const std::string& /*line*/) {}
void FunctionsScript::ShowDavetPanel() {}
void FunctionsScript::ShowChatPanel() {}
void FunctionsScript::sendTableChat(const std::string& /*line*/) {}
void FunctionsScript::sendCannedMessage(const Node& /*button*/) {}
void FunctionsScript::congratulateAndClose() {}
void FunctionsScript::clearFriendList() {}
void FunctionsScript::closeLeaders() {}
void FunctionsScript::closeHelpPanel() {}

}  // namespace okey
