#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/input_field.h"
#include "platform/services/on_screen_keyboard.h"
#include "social/social_context.h"

namespace okey {

// What the table chat and the friend chat share: the touch keyboard last opened for either
// (`TouchKlavye`), and the rule by which an end of editing sends a line.
class ChatInput {
  public:
    explicit ChatInput(SocialContext& ctx) : m_ctx(ctx) {}

    // Opens the touch keyboard pre-filled with the field's text; without one, nothing.
    void FocusTouchKeyboard(const InputField& field);

    // The end of editing of `field`: the text the touch keyboard confirmed goes out first, then,
    // on Return or keypad Enter, what the field holds. Each send clears the field and gives it
    // the focus again, so one submission never sends twice and an empty field sends nothing.
    void submit(InputField& field, const std::function<void(const std::string&)>& send);

    std::shared_ptr<KeyboardInput> TouchKlavye;

  private:
    SocialContext& m_ctx;
};

}  // namespace okey
