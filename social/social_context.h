#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "core/connection.h"
#include "core/controller/functions_state.h"
#include "platform/clock/wall_clock.h"
#include "platform/scene/scene.h"
#include "platform/services/audio.h"
#include "platform/services/device.h"
#include "platform/services/on_screen_keyboard.h"
#include "platform/tween/tweener.h"

namespace okey {

class FunctionsScript;

// What the chat, friend and profile components reach of the client: the controller for the
// operations it shares (notices, panels, pictures, joining a table), its bound nodes, and the
// services. The controller owns the components and outlives them.
struct SocialContext {
    FunctionsScript& game;
    FunctionsState& state;
    Scene& scene;
    Tweener& tweener;
    AudioOut& audio;
    const WallClock& wallClock;
    DeviceInfo& device;
    OnScreenKeyboard* keyboard;  // none on desktops and in browsers
    Connection& connection;
    // Each part gives the handlers of the messages it owns when it is made.
    Commands& commands;
    // Expires when the controller starts going away.
    std::weak_ptr<void> alive;

    // A callback the scene or the tweener keeps: it does nothing once the controller is gone.
    template <class F>
    auto guard(F fn) const {
        return [alive = alive, fn = std::move(fn)](auto&&... args) {
            if (alive.lock()) fn(std::forward<decltype(args)>(args)...);
        };
    }

    // A notice sound never piles onto one that is already playing.
    void playIfQuiet(std::string_view clip) const {
        if (!audio.isPlaying()) audio.play(clip);
    }
};

}  // namespace okey
