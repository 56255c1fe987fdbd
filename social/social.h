#pragma once

#include "social/chat_input.h"
#include "social/friend_chat.h"
#include "social/friend_list.h"
#include "social/gift_script.h"
#include "social/invitations.h"
#include "social/leader_script.h"
#include "social/notification_boxes.h"
#include "social/player_profile.h"
#include "social/social_context.h"
#include "social/table_chat.h"

namespace okey {

// The chats, the friends, the invitations, the profiles, the gifts and the leaderboards, as the
// controller owns them. Made once the layout is bound; each part keeps to its own nodes and state.
class Social {
  public:
    explicit Social(SocialContext context)
        : ctx(context),
          input(ctx),
          tableChat(ctx, input),
          friendChat(ctx, input),
          boxes(ctx),
          friendList(ctx, friendChat, boxes),
          invitations(ctx),
          profile(ctx),
          gifts(ctx),
          leaders(ctx) {}

    Social(const Social&) = delete;
    Social& operator=(const Social&) = delete;

    SocialContext ctx;  // first: the parts keep a reference to it
    ChatInput input;
    TableChat tableChat;
    FriendChat friendChat;
    NotificationBoxes boxes;
    FriendList friendList;
    Invitations invitations;
    PlayerProfile profile;
    GiftScript gifts;
    LeaderScript leaders;
};

}  // namespace okey
