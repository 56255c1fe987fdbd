#include <cmath>
#include <string>

#include "tests/game/tile_events/tile_events_fixture.h"

namespace okey::test {
namespace {

// After a still spell the program's next frame has a long delta (half a second when the screen
// was quiet), and the messages it drains come after its clock moved on: what they start must
// count from then, as on a busy screen.
class StillSpell : public TileEventsTest {
  protected:
    // The virtual clock stands for the program's real time.
    StillSpell() {
        tweener.setTimeSource([this] { return clock.unscaledTime(); });
    }

    // One frame of the program's loop after `spell` seconds without one: the clock moves on, the
    // network is drained, then the tweens move.
    void frameAfter(double spell, std::string_view message) {
        const int steps = clock.advance(spell);
        receive(message);
        tweener.update(clock);
        for (int s = 0; s < steps; ++s) game->fixedStep();
    }
};

TEST_F(StillSpell, ARingAFlightAndADelayedCallStartWhenTheirMessageCame) {
    playing();
    run(2);
    // The turn ring fills out over 25 s with in-sine easing: half way, cos(pi/4) of it is left.
    frameAfter(0.5, R"({"t":"3"})");
    EXPECT_FLOAT_EQ(fill(3), 1);
    run(12.5);
    EXPECT_NEAR(fill(3), std::cos(M_PI / 4), 1e-4);

    // Seat 2's discard flies to Put (3) in 0.3 s; a frame later it is a frame's way along.
    frameAfter(0.5, R"({"tile":"66","f":"2","t":"3"})");
    Node& flying = *st().endTilesArr.back().get();
    const Vec3 from = view(2).position();
    expectNear(flying.position(), from, "not moved in the frame of its message");
    run(0.25);
    const Vec3 at = flying.position(), to = world(st().Put3);
    EXPECT_GT(std::hypot(at.x - to.x, at.y - to.y), 1) << "still on its way";
    run(0.05);
    expectNear(flying.position(), to);
}

// The own table opens 0.5 s after "cr" (the lobby's spinner first): a delayed call.
TEST_F(StillSpell, ADelayedCallWaitsItsWholeDelayFromItsMessage) {
    atTable();
    receive(R"({"com":"lg"})");
    run(1);
    ASSERT_FALSE(st().VIREL->active());
    frameAfter(0.5, R"({"com":"cr"})");
    run(0.4);
    EXPECT_FALSE(st().VIREL->active()) << "0.4 s after the message";
    run(0.2);
    EXPECT_TRUE(st().VIREL->active());
}

}  // namespace
}  // namespace okey::test
