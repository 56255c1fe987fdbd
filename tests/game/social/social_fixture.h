#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/status_script.h"
#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "platform/scene/input_field.h"
#include "platform/scene/label.h"
#include "platform/scene/rich_text.h"
#include "platform/services/fake_on_screen_keyboard.h"
#include "tests/game/core/controller_fixture.h"

namespace okey::test {

// One friend of a "friends" list.
inline std::string friendOf(std::string_view name, std::string_view playerid,
                            std::string_view score = "1000", std::string_view uid = "12") {
    return R"({"name":")" + std::string(name) + R"(","uid":")" + std::string(uid) +
           R"(","playerid":")" + std::string(playerid) + R"(","score":")" + std::string(score) +
           R"("})";
}

inline std::string friendsFrame(std::initializer_list<std::string> friends) {
    std::string out = R"({"friends":[)";
    bool first = true;
    for (const std::string& f : friends) {
        out += (first ? "" : ",") + f;
        first = false;
    }
    return out + "]}";
}

// The controller on the real layout with the player known (Ayşe, uid 9001, pid 77), either in
// the lobby or at a table of stake 1.000, the wall clock at 21:05.
class SocialTest : public ControllerTest {
  protected:
    SocialTest() { sceneUpdates = true; }

    // keyboard: a phone's touch keyboard is there.
    void begin(bool keyboard) {
        wall.set({.year = 2026, .month = 12, .day = 22, .hour = 21, .minute = 5, .second = 30});
        buildRecording({.social = social, .keyboard = keyboard ? &touch : nullptr}).start();
        run(1.5);
        goOnline();
        loggedIn();
        st().ProfileObject->child(1)->get<Label>()->setText("Ayşe");
    }

    void inLobby(bool keyboard = false) {
        begin(keyboard);
        game->secondScene();
        run(0.3);
        ws->clearSent();
    }

    // Watching a table, seat 0, until a test seats the player.
    void atTable(bool keyboard = false) {
        begin(keyboard);
        st().roomscriptscore = "1000";
        st().roomscriptgameid = "555";
        receive(R"({"com":"jg"})");
        run(0.1);
        ws->clearSent();
        audio.clearPlays();
    }

    void receive(std::string_view frame) {
        ws->pushMessage(std::string(frame));
        game->frame();
    }

    // A press and release at the middle of a node, as a finger taps it.
    void tap(const Node& n) {
        const Vec3 p = n.position();
        scene.events().pointerDown({p.x, p.y}, m_tapTime += 1);
        scene.events().pointerUp({p.x, p.y});
    }

    // What a label shows, its tags applied.
    static std::string shown(const Label& label) {
        return label.richText() ? plainText(parseRichText(label.text(), {})) : label.text();
    }
    static std::string labelOf(const Node& n) { return n.getInChildren<Label>()->text(); }
    std::string topNotice() { return shown(*st().ToastObj->child(0)->get<Label>()); }
    std::string sideNotice() { return shown(*st().ToastObj2->child(0)->get<Label>()); }
    int plays(std::string_view clip) {
        int n = 0;
        for (const std::string& p : audio.plays()) n += p == clip;
        return n;
    }
    // What the server was told of failures: each frame that failed becomes one report.
    int reports() const {
        int n = 0;
        for (const std::string& s : ws->sent()) n += s.starts_with(R"({"hata":)");
        return n;
    }

    // The friend list's entries, in list order.
    Node& entries() { return *st().FriendScrollRect->child(0); }
    Node& entry(int i) { return *entries().child(i); }
    Node* entryOf(std::string_view playerid) {
        for (const auto& e : entries().children())
            if (e->get<StatusScript>()->playerid == playerid) return e.get();
        return nullptr;
    }
    int boxes() { return st().BoxContent->childCount(); }
    // The newest notification box.
    Node& box() { return *st().BoxContent->child(boxes() - 1); }

    FakeOnScreenKeyboard touch;

  private:
    double m_tapTime = 100;
};

}  // namespace okey::test
