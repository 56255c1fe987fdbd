#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/rules/rooms.h"
#include "core/status_script.h"
#include "platform/scene/button.h"
#include "platform/scene/slider.h"
#include "platform/scene/toggle.h"
#include "tests/game/core/controller_fixture.h"

namespace okey::test {

// The controller on the real layout, in the lobby: the carousel of six rooms, the table list with
// its 50 reusable rows and the creation panel.
class LobbyTest : public ControllerTest {
  protected:
    LobbyTest() { sceneUpdates = true; }

    // Started, past InitVirel, online, in the lobby, with the player's chips and pid.
    void enterLobby(std::int64_t chips, std::string_view pid = "77") {
        // Away from second 0, when the first table list is due.
        wall.set({.year = 2026, .month = 12, .day = 22, .hour = 21, .second = 30});
        started();
        run(1.5);
        goOnline();
        loggedIn(pid, std::to_string(chips));
        game->secondScene();
        run(0.3);
    }

    void receive(std::string_view frame) {
        ws->pushMessage(std::string(frame));
        game->frame();
    }

    std::string storedRoom() { return settings.get(rules::roomSettingKey("77")); }
    void storeRoom(std::string_view room) { settings.set(rules::roomSettingKey("77"), room); }

    // The creation panel opened in `room` with `chips`, the frames sent so far forgotten.
    void openIn(std::string_view room, std::int64_t chips) {
        enterLobby(chips);
        storeRoom(room);
        st().CreateGameButton->get<Button>()->press();
        run(0.4);
        ws->clearSent();
    }

    Node& content() { return *st().ContentPreList.get(); }
    Node& row(int i) { return *content().child(i); }
    std::string labelOf(const Node& n) { return n.getInChildren<Label>()->text(); }
    std::string topNotice() { return st().ToastObj->child(0)->get<Label>()->text(); }
    Slider& slider() { return *st().CreateSlider->getInChildren<Slider>(); }
    Toggle& option(int i) { return *st().CreatePanelContent->child(i)->getInChildren<Toggle>(); }
    Node& createButton() { return *st().CreatePanel->child(3); }

    // A press and release at the middle of a node, as a finger taps it.
    void tap(const Node& n, double atSeconds) {
        const Vec3 p = n.position();
        scene.events().pointerDown({p.x, p.y}, atSeconds);
        scene.events().pointerUp({p.x, p.y});
    }
};

// A "gamelist" frame of `n` tables with ids 1000 + i, stake 100 × (i + 1).
inline std::string gamelist(int n) {
    std::string out = R"({"gamelist":[)";
    for (int i = 0; i < n; ++i) {
        if (i > 0) out += ',';
        out += R"({"gameId":")" + std::to_string(1000 + i) + R"(","name":"Masa )" +
               std::to_string(i) + R"(","kisi":"2","ucret":")" + std::to_string(100 * (i + 1)) +
               R"(","canak":"0","seri":"0","gostergeli":"0","lock":"0","dual":"0"})";
    }
    return out + "]}";
}

}  // namespace okey::test
