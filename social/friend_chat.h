#pragma once

#include <optional>
#include <string>

#include "platform/json/json.h"
#include "platform/scene/label.h"
#include "platform/scene/node.h"
#include "social/chat_input.h"
#include "social/social_context.h"

namespace okey {

// The one-to-one chat with a friend of the lobby list. Each entry keeps its whole conversation in
// its chat button's label; one conversation at a time shows in the friend chat window.
class FriendChat {
  public:
    FriendChat(SocialContext& ctx, ChatInput& input);

    // The chat button of `entry`: its conversation in the window, its unread count reset.
    void open(Node& entry);
    // The window's close button.
    void close();
    // The end of editing of the window's input: the line goes to the friend. It shows once the
    // server echoes it back.
    void submitLine();
    // "fc": a line of the friend, or the own one echoed back.
    void receive(const json::Value& msg);

    bool isOpenFor(const std::string& playerid) const { return currentChatid == playerid; }

    // The friend whose conversation is open; "-1" once the window was closed, none before the
    // first opening.
    std::optional<std::string> currentChatid;

  private:
    Label& lorem() const;

    SocialContext& m_ctx;
    ChatInput& m_input;
};

}  // namespace okey
