#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/status_script.h"
#include "platform/scene/image.h"
#include "platform/scene/label.h"
#include "platform/scene/rich_text.h"
#include "tests/game/core/controller_fixture.h"

namespace okey::test {

// The controller on the real layout, at a table: past InitVirel, online, the own player known
// (uid 9001, pid 77) and watching a table of stake 1.000 that the lobby joined.
class TableTest : public ControllerTest {
  protected:
    void atTable(std::string_view stake = "1000") {
        started();
        run(1.5);
        goOnline();
        loggedIn();
        st().roomscriptscore = std::string(stake);
        st().roomscriptgameid = "555";
        receive(R"({"com":"jg"})");
        run(0.1);
        ws->clearSent();
    }

    void receive(std::string_view frame) {
        ws->pushMessage(std::string(frame));
        game->frame();
    }

    Node& view(int seat) { return *st().playersObjArr[seat - 1].get(); }
    Vec2 at(const Node& n) { return {n.localPosition().x, n.localPosition().y}; }
    Node& ring(int seat) { return *view(seat).child(1)->child(3); }
    float fill(int seat) { return ring(seat).get<Image>()->fillAmount(); }
    std::string textOf(const NodeHandle& n, int child) {
        return n->child(child)->getInChildren<Label>()->text();
    }
    std::string status() { return textOf(st().StatusObj, 1); }
    // The side notice as it reads on the screen, its tags applied.
    std::string sideNotice() {
        const Label& label = *st().ToastObj2->child(0)->get<Label>();
        return label.richText() ? plainText(parseRichText(label.text(), {})) : label.text();
    }
    std::string chatLog() { return st().GameChatLorem->get<Label>()->text(); }
    std::string seatButton(int seat) { return view(seat).child(0)->getInChildren<Label>()->text(); }
    bool occupied(int seat) { return view(seat).child(1)->active(); }
    int plays(std::string_view clip) {
        int n = 0;
        for (const std::string& p : audio.plays()) n += p == clip;
        return n;
    }
};

// One entry of an "oyuncu" list; the own player is uid 9001.
inline std::string player(int p, std::string_view name, std::string_view uid,
                          std::string_view pid = "1", std::string_view score = "2500") {
    return R"({"p":")" + std::to_string(p) + R"(","name":")" + std::string(name) +
           R"(","score":")" + std::string(score) + R"(","uid":")" + std::string(uid) +
           R"(","pid":")" + std::string(pid) + R"(","m":"0"})";
}

inline std::string players(std::initializer_list<std::string> entries) {
    std::string out = R"({"oyuncu":[)";
    bool first = true;
    for (const std::string& e : entries) {
        if (!first) out += ',';
        out += e;
        first = false;
    }
    return out + "]}";
}

}  // namespace okey::test
