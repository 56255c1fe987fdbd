#pragma once

#include <string_view>

#include "core/controller/functions_state.h"
#include "platform/scene/node.h"

// A friend entry of the lobby list, by the child order of the layout's preFriendObj.
namespace okey::social {

inline constexpr int kPicture = 0;
inline constexpr int kChips = 1;
inline constexpr int kName = 2;
inline constexpr int kInGameButton = 3;
inline constexpr int kChatButton = 4;  // its label keeps the whole conversation
inline constexpr int kUnread = 5;

// The node the entries hang under: the friend list's scroll content.
Node* friendEntries(const FunctionsState& s);

// The first entry of that player, in list order, or null.
Node* friendEntry(const FunctionsState& s, std::string_view playerid);

// Child `i` of an entry, which the layout guarantees (the binding checks the template).
Node& part(Node& entry, int i);

}  // namespace okey::social
