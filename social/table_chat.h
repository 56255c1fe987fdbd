#pragma once

#include <array>
#include <string>

#include "platform/json/json.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_handle.h"
#include "social/chat_input.h"
#include "social/social_context.h"

namespace okey {

// The chat of the table the player sits at or watches: the chat panel with its log, the input,
// the canned messages, the congratulation after a hand, and the speech bubbles at the seats.
class TableChat {
  public:
    TableChat(SocialContext& ctx, ChatInput& input);

    // Opens the hidden panel, closes the shown one.
    void ShowChatPanel();
    // The end of editing of the input: the line goes to the table.
    void submitLine();
    // A canned message, once its cooldown bar (child 0) has grown back full.
    void cannedMessage(Node& button);
    // The congratulation button of the small rack after a hand.
    void congratulate();
    // The tap on the input itself: the touch keyboard over it.
    void openKeyboard();
    // "chat": a line of someone at the table, logged, and shown at his seat.
    void receive(const json::Value& msg);

  private:
    void showBubble(int p, const std::string& msg);
    void scrollLogDown();
    InputField* input() const;

    SocialContext& m_ctx;
    ChatInput& m_input;
    // Index seat − 1: the pending fade of that seat's bubble, and its slide.
    std::array<TweenHandle, 4> DOChatArr;
    std::array<TweenHandle, 4> m_bubbleSlides;
};

}  // namespace okey
