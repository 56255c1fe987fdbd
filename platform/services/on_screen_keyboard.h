#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace okey {

// One keyboard the platform opened over the screen, as the player last left it.
class KeyboardInput {
  public:
    virtual ~KeyboardInput() = default;
    // The player confirmed what he typed (the keyboard's done key).
    virtual bool done() const = 0;
    virtual std::string text() const = 0;
};

// The touch keyboard of phones and tablets. Desktops and browsers have none: there the program
// passes no such service and the chats submit on Return alone.
class OnScreenKeyboard {
  public:
    virtual ~OnScreenKeyboard() = default;
    // Opens the default keyboard pre-filled with `text`.
    virtual std::shared_ptr<KeyboardInput> open(std::string_view text) = 0;
};

}  // namespace okey
