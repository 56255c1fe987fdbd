#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/controller/node_bindings.h"
#include "core/status_script.h"
#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/label.h"
#include "tests/game/core/fake_social_login_sdk.h"
#include "tests/support/controller_rig.h"

namespace okey::test {

// The controller on the real layout, a virtual clock and a socket that records what is sent.
class ControllerTest : public ::testing::Test, public ControllerRig {
  protected:
    // Creates the controller; tests set the device first.
    FunctionsScript& make() { return buildRecording({.social = social}); }

    // Created and past its first frame.
    FunctionsScript& started() {
        make().start();
        return *game;
    }

    void goOnline() {
        ws->pushOpen();
        game->frame();
        ws->clearSent();
    }

    // Frames of 1/30 s for `seconds` of game time: tweens move, and each fixed step that falls
    // due runs, as the program's loop does; with `sceneUpdates`, the scene's own update follows
    // the game's (scroll views hear of content moved by code then).
    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 30 + 0.5);
        for (int i = 0; i < frames; ++i) {
            loopFrame();
            if (!sceneUpdates) continue;
            scene.update(1.f / 30);
            scene.collectGarbage();
        }
    }

    // The player's own record as a login reply leaves it.
    StatusScript& loggedIn(std::string_view pid = "77", std::string_view chips = "50000") {
        StatusScript& own = *st().ProfileObject->get<StatusScript>();
        own.nomre = "Ayşe";
        own.playerid = std::string(pid);
        own.chip = std::string(chips);
        own.uniq = "9001";
        return own;
    }

    // One fixed step at the given wall-clock second.
    void stepAt(int second) {
        wall.set({.year = 2026, .month = 12, .day = 22, .hour = 21, .minute = 0, .second = second});
        game->fixedStep();
    }

    FunctionsState& st() { return game->state(); }
    const std::vector<std::string>& sent() const { return ws->sent(); }
    int count(std::string_view frame) const {
        int n = 0;
        for (const std::string& s : ws->sent()) n += s == frame;
        return n;
    }

    SocialLoginSdk* social = nullptr;
    bool sceneUpdates = false;
};

}  // namespace okey::test
