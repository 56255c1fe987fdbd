#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/canvas_group.h"
#include "platform/scene/event_system.h"
#include "table/rack_input/drag_drop.h"
#include "table/rules/rack_grid.h"
#include "tests/game/table_scene/table_fixture.h"

namespace okey::test {

// The own rack on the real layout, touched through the scene's event system. Frames run as the
// program's loop runs them: messages, fixed steps, the scene's per-frame step, tweens, then the
// pointer's hover. The pointer works in canvas units of the root.
class RackTest : public TableTest {
  protected:
    // Seat 1 at a table of two, the hand started with indicator 7 (so the okey is tile 8).
    void seated() {
        atTable();
        st().LOGINSCREEN->setActive(false);  // as the login that led to the lobby left it
        receive(players({player(1, "Ayşe", "9001", "77"), player(2, "Ali", "501")}));
        receive(R"({"gosterge":"7","canak":"0"})");
        frames(0.6);
        ws->clearSent();
    }

    Node& rack() { return *st().istakaObj.get(); }

    // A tile resting on the own rack at (column, row).
    Node& lay(int id, int column, float row) {
        Node& t = game->makeTile(id, rack(), {rules::slotX(column), row, 0});
        st().tilesObjArr.push_back(t.handle());
        return t;
    }

    // The left neighbour (seat 2) discards tile `id` to this player; it lands on Put1.
    Node& passedDiscard(int id) {
        receive(R"({"tile":")" + std::to_string(id) + R"(","f":"2","t":"1"})");
        frames(0.3);
        return *st().endTilesArr.back().get();
    }

    // The server's answer to the own draw: the tile appears under the pointer.
    Node& drawnTile(int id) {
        receive(R"({"pull":")" + std::to_string(id) + R"(","f":"1"})");
        return *st().tilesObjArr.back().get();
    }

    Vec2 pile() { return centre(*st().PullObj->child(0)); }
    Vec2 ownSpot() { return centre(*st().Put2.get()); }

    void frame() {
        const int steps = clock.advance(1.0 / 30);
        game->frame();
        if (afterMessages) afterMessages();
        for (int s = 0; s < steps; ++s) game->fixedStep();
        scene.update(static_cast<float>(clock.deltaTime()));
        tweener.update(clock);
        scene.events().refreshHover();
        scene.collectGarbage();
    }

    void frames(double seconds) {
        const int n = static_cast<int>(std::lround(seconds * 30));
        for (int i = 0; i < n; ++i) frame();
    }

    EventSystem& events() { return scene.events(); }
    Vec2 onRack(Vec2 local) { return rack().localToWorld(local); }
    Vec2 onRack(int column, float row) { return onRack({rules::slotX(column), row}); }
    static Vec2 centre(const Node& n) { return {n.position().x, n.position().y}; }
    static Vec2 slot(int column, float row) { return {rules::slotX(column), row}; }

    void press(Vec2 at) { events().pointerDown(at, clock.unscaledTime()); }
    void release(Vec2 at) { events().pointerUp(at); }
    void moveTo(Vec2 at) { events().pointerMove(at); }

    // A finger's drag: down, a few moves a frame apart, up over `to`.
    void drag(Vec2 from, Vec2 to) {
        press(from);
        frame();
        for (float k : {0.25f, 0.5f, 0.75f, 1.0f}) {
            moveTo({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
            frame();
        }
        release(to);
        frame();
    }

    void tap(Vec2 at) {
        press(at);
        release(at);
        frame();
    }

    // What the program runs right after the messages of a frame (the keyboard's part).
    std::function<void()> afterMessages;

    std::string topNotice() { return st().ToastObj->child(0)->get<Label>()->text(); }
    bool blocks(const Node& tile) { return tile.get<CanvasGroup>()->blocksRaycasts(); }
    bool listed(const std::vector<NodeHandle>& list, const Node& tile) {
        for (const NodeHandle& h : list)
            if (h.get() == &tile) return true;
        return false;
    }
};

}  // namespace okey::test
