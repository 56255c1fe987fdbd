#pragma once

#include "platform/json/json.h"
#include "platform/scene/node.h"
#include "social/friend_chat.h"
#include "social/notification_boxes.h"
#include "social/social_context.h"

namespace okey {

// The lobby's friend list: one entry per friend, online ones first, with chips, the button to a
// friend's table and the chat button.
class FriendList {
  public:
    FriendList(SocialContext& ctx, FriendChat& chat, NotificationBoxes& boxes);

    void friends(const json::Value& msg);    // "friends"
    void online(const json::Value& msg);     // "on"
    void offline(const json::Value& msg);    // "off"
    void removed(const json::Value& msg);    // "delf"
    void atTable(const json::Value& msg);    // "ijg"
    void leftTable(const json::Value& msg);  // "ilg"
    void chips(const json::Value& msg);      // "fscore"
    // Every entry goes, with its conversation: the list of the next login starts empty.
    void clear();
    // The in-game button of an entry: to the friend's table, in his room.
    void joinFriendGame(Node& inGameButton);

  private:
    SocialContext& m_ctx;
    FriendChat& m_chat;
    NotificationBoxes& m_boxes;
};

}  // namespace okey
