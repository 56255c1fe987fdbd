#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"
#include "table/rack_input/drag_drop.h"
#include "tests/game/table_scene/table_fixture.h"

namespace okey::test {

// A table in play: the own player (uid 9001) seated among others, a hand started with the red 12
// as indicator, and the tiles of the server's messages within reach.
class TileEventsTest : public TableTest {
  protected:
    // Seated at `ownSeat` with the other seats in `others`; the views have turned into place.
    void seated(int ownSeat, const std::vector<int>& others) {
        atTable();
        // Tiles carry their drag behaviour from the template, so a test can see it switched off.
        Node& tmpl = *st().TileObj.get();
        if (!tmpl.get<DragDrop>()) tmpl.add<DragDrop>();
        std::string list = R"({"oyuncu":[)" + player(ownSeat, "Ayşe", "9001", "77");
        for (int seat : others)
            list += "," + player(seat, "Oyuncu" + std::to_string(seat), std::to_string(500 + seat),
                                 std::to_string(seat));
        receive(list + "]}");
        run(0.6);
    }

    void playing(int ownSeat = 1, const std::vector<int>& others = {2, 3, 4}) {
        seated(ownSeat, others);
        receive(R"({"gosterge":"12","ucret":"1000","canak":"4000"})");
        ws->clearSent();
        audio.clearPlays();
    }

    // The own hand of tile ids from..from+n-1, come to rest on the rack.
    void dealt(int n, int from = 1) {
        std::string hand = R"({"hand":[)";
        for (int i = 0; i < n; ++i) hand += (i ? "," : "") + std::to_string(from + i);
        receive(hand + "]}");
        run(0.6);
    }

    // Another player's discard; it has landed when the call returns.
    Node& discarded(int tileId, int from, int next) {
        receive(R"({"tile":")" + std::to_string(tileId) + R"(","f":")" + std::to_string(from) +
                R"(","t":")" + std::to_string(next) + R"("})");
        run(0.35);
        return *st().endTilesArr.back().get();
    }

    // The rack tile or discard with this id.
    Node* tile(int tileId) {
        for (const auto* list : {&st().tilesObjArr, &st().endTilesArr})
            for (const NodeHandle& t : *list)
                if (t && t->get<StatusScript>()->uniq == std::to_string(tileId)) return t.get();
        return nullptr;
    }

    static bool listed(const std::vector<NodeHandle>& list, const Node* t) {
        for (const NodeHandle& h : list)
            if (h.get() == t) return true;
        return false;
    }
    bool onRack(const Node* t) { return listed(st().tilesObjArr, t); }
    bool onSpots(const Node* t) { return listed(st().endTilesArr, t); }

    static bool blocksPointer(const Node& t) { return t.get<CanvasGroup>()->blocksRaycasts(); }
    static bool dragEnabled(const Node& t) { return t.get<DragDrop>()->enabled(); }
    static Vec3 world(const NodeHandle& n) { return n->position(); }
    static float scaleOf(const Node& t) { return t.localScale().x; }

    // The top notice as it reads on the screen.
    std::string toast() { return plainText(st().ToastObj->child(0)->get<Label>()->runs()); }

    // putLoc and the like take a message object; this keeps its document alive.
    json::Value message(std::string_view text) {
        m_docs.push_back(json::Document::parse(text));
        return m_docs.back().root();
    }

  private:
    std::vector<json::Document> m_docs;
};

// Positions after a world move are sums of floats: near, not equal.
inline void expectNear(Vec3 a, Vec3 b, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, 0.01) << what;
    EXPECT_NEAR(a.y, b.y, 0.01) << what;
}

}  // namespace okey::test
