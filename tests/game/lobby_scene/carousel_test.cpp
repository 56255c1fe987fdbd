#include <gtest/gtest.h>

#include "lobby/swipe_script.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/scroll_view.h"
#include "tests/game/lobby_scene/lobby_fixture.h"

namespace okey::test {
namespace {

class Carousel : public LobbyTest {
  protected:
    Carousel() { enterLobby(10000000); }

    Node& view() { return *st().SwipeScript.get(); }
    Node& room(int k) { return *st().preroomObjArr[k - 1].get(); }
    float lineY(int k) {
        const Vec3 w = room(k).position();
        return view().worldToLocal({w.x, w.y}).y;
    }

    // A finger drag up by `dy` in steps, through the event system, then the snap.
    void drag(float dy, double atSeconds) {
        const Vec3 c = view().position();
        EventSystem& events = scene.events();
        events.pointerDown({c.x, c.y}, atSeconds);
        for (int step = 1; step <= 10; ++step)
            events.pointerMove({c.x, c.y + dy * static_cast<float>(step) / 10});
        events.pointerUp({c.x, c.y + dy});
        run(0.3);
    }
};

TEST_F(Carousel, ADragThatSettlesOnAnotherRoomAsksForIt) {
    ws->clearSent();
    drag(130, 10);
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"l":3})"});
    EXPECT_EQ(storedRoom(), "3");
    // Snapped: room 3 sits on the selection line, whole and opaque; its neighbours shrink,
    // fade and step aside.
    EXPECT_NEAR(lineY(3), 30, 0.01);
    EXPECT_FLOAT_EQ(room(3).localScale().x, 1);
    EXPECT_FLOAT_EQ(room(3).get<CanvasGroup>()->alpha(), 1);
    EXPECT_NEAR(room(4).localScale().x, 0.85f, 1e-4);
    EXPECT_NEAR(room(4).get<CanvasGroup>()->alpha(), 0.8f, 1e-4);
    EXPECT_NEAR(room(4).localPosition().x, 85, 1e-3);

    // A small drag falls back onto the same room: nothing new is asked.
    ws->clearSent();
    drag(20, 12);
    EXPECT_TRUE(sent().empty());
    EXPECT_NEAR(lineY(3), 30, 0.01);
}

TEST_F(Carousel, TheWheelHasNoEnd) {
    ws->clearSent();
    // Down past room 1: rooms 6 and then 5 come round from the other end.
    drag(-60, 10);
    EXPECT_EQ(sent(), std::vector<std::string>{R"({"l":6})"});
    drag(-60, 12);
    EXPECT_EQ(sent().back(), R"({"l":5})");
    for (int k = 1; k <= 6; ++k) EXPECT_LE(std::abs(lineY(k)), 180.f) << k;

    // Moved by code past a whole turn at once: every room still comes back into the wheel.
    Node& wheel = *view().get<ScrollView>()->content();
    const Vec3 p = wheel.localPosition();
    wheel.setLocalPosition({p.x, p.y + 780, p.z});
    run(0.1);
    int onLine = 0;
    for (int k = 1; k <= 6; ++k) {
        EXPECT_LE(std::abs(lineY(k)), 180.f) << k;
        EXPECT_GT(room(k).localScale().x, 0.f) << k;
        onLine += std::abs(lineY(k) - 30) < 0.01f;
    }
    EXPECT_EQ(onLine, 1);
}

TEST_F(Carousel, IndexSelectorTurnsToARoomAndTheFastOneHidesTheWheelMeanwhile) {
    SwipeScript& swipe = *view().get<SwipeScript>();
    swipe.indexSelector(4);
    run(0.6);
    EXPECT_NEAR(lineY(4), 30, 0.01);

    Node& wheel = *view().get<ScrollView>()->content();
    swipe.FastindexSelector(2);
    run(0.2);
    EXPECT_FALSE(wheel.active());
    run(0.3);
    EXPECT_TRUE(wheel.active());
    EXPECT_NEAR(lineY(2), 30, 0.01);
    EXPECT_THROW(swipe.roomId("6"), std::out_of_range);
}

}  // namespace
}  // namespace okey::test
