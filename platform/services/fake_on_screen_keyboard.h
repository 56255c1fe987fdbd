/*
 * Replaces the on-screen keyboard in tests. Each open() makes an input holding the given text,
 * shares it with the caller and keeps it; the test then sets the text and the done flag through
 * last() to play the person typing.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/on_screen_keyboard.h"

namespace okey {

// A keyboard whose state a test sets: `last()` is the one opened most recently.
class FakeKeyboardInput : public KeyboardInput {
  public:
    explicit FakeKeyboardInput(std::string text) : m_text(std::move(text)) {}
    bool done() const override { return m_done; }
    std::string text() const override { return m_text; }

    bool m_done = false;
    std::string m_text;
};

class FakeOnScreenKeyboard : public OnScreenKeyboard {
  public:
    std::shared_ptr<KeyboardInput> open(std::string_view text) override {
        m_opened.push_back(std::make_shared<FakeKeyboardInput>(std::string(text)));
        return m_opened.back();
    }
    FakeKeyboardInput* last() const { return m_opened.empty() ? nullptr : m_opened.back().get(); }
    int openCount() const { return static_cast<int>(m_opened.size()); }

  private:
    // Shared ownership keeps last() valid after the caller lets go. Entries are not removed, so
    // openCount() covers every open().
    std::vector<std::shared_ptr<FakeKeyboardInput>> m_opened;
};

}  // namespace okey
